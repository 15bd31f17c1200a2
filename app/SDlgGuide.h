#pragma once
// The first-run guide: seven pages stepped through with buttons, and a quit
// question. Start-up runs it modally; DoModal returns 1 when it was finished.
#include "kit/program/SDlgBase.h"

#include <string>

class SDlgGuide : public SDlgBase {
public:
    static constexpr int kLastPage = 7;

    SDlgGuide();
    // Shows the quit question while it is asked, else the current page with
    // its buttons, the keyboard on its main one (Continue, Try it now on the
    // last page, OK on the question); a page outside 1 to 7 shows no button.
    void ShowPage();
    int Page() const { return m_page; }
    bool IsQuitQuestionShown() const { return m_quit; }

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

private:
    void HideButtons();
    void ShowButtonAt(SWindow* button, const wchar_t* pos);
    void FocusMainButton(SWindow* button);
    void ForgetControls();

    bool m_quit = false; // the quit question is shown
    int m_page = 1;
    SWindow* m_root = nullptr;
    SWindow* m_btnClose = nullptr;
    SWindow* m_btnCancel = nullptr;
    SWindow* m_btnContinue = nullptr;
    SWindow* m_btnLearnAgain = nullptr;
    SWindow* m_btnOk = nullptr;
    SWindow* m_btnTry = nullptr;
    SWindow* m_btnTutorials = nullptr;
};

// The help page: the settings' "jcurl" when it is an http or https address,
// else the maker's built-in one. A value from outside never chooses what runs.
std::wstring HelpPageAddress();
// Opens HelpPageAddress() in the user's browser; false when none could start.
bool OpenHelpPage();
