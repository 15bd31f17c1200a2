/*
 * Drives the first-run guide as a small state machine over a page number and a quit flag. Button
 * commands in OnFireEvent change that state and then call ShowPage. ShowPage hides every button,
 * swaps the root's background skin, and shows and focuses the buttons of the current page or of
 * the quit question. Controls are found on WM_INITDIALOG and forgotten on WM_DESTROY, so ShowPage
 * only shows buttons while the window exists. The help address comes from a setting and is checked
 * before use.
 */
#include "app/SDlgGuide.h"

#include "app/ProgramIcon.h"
#include "kit/program/ResourceNames.h"
#include "online/CSettingsProvider.h"
#include "platform/shell/Shell.h"

namespace {
// Where "btn_continue" sits on pages 1 to 6.
constexpr const wchar_t* kContinuePos[] = {L"397,455", L"420,525", L"334,489",
                                           L"333,128", L"265,526", L"192,460"};
} // namespace

// Falls back to kHelpPageAddress whenever the "jcurl" value fails IsOpenableWebAddress.
std::wstring HelpPageAddress() {
    std::wstring address = CSettingsProvider::Instance().ConfigValue(L"jcurl");
    return IsOpenableWebAddress(address) ? address : std::wstring(kHelpPageAddress);
}

bool OpenHelpPage() {
    return OpenWebAddress(HelpPageAddress());
}

SDlgGuide::SDlgGuide() : SDlgBase(R::LAYOUT::XML_GUIDE) {}

// Each page starts with all seven buttons hidden; ShowPage then shows only those the page needs.
// Buttons missing from the layout are skipped.
void SDlgGuide::HideButtons() {
    for (SWindow* button : {m_btnClose, m_btnCancel, m_btnContinue, m_btnLearnAgain, m_btnOk,
                            m_btnTry, m_btnTutorials})
        if (button)
            button->SetVisible(false);
}

// A null pos keeps the position the layout gave the button.
void SDlgGuide::ShowButtonAt(SWindow* button, const wchar_t* pos) {
    if (!button)
        return;
    if (pos)
        button->SetAttribute(L"pos", pos);
    button->SetVisible(true);
}

void SDlgGuide::FocusMainButton(SWindow* button) {
    if (!button)
        return;
    button->SetFocus();
}

void SDlgGuide::ShowPage() {
    HideButtons();
    if (!m_root)
        return;
    if (m_quit) {
        m_root->SetAttribute(L"skin", L"guide_bg_page8");
        ShowButtonAt(m_btnOk, L"320,438");
        ShowButtonAt(m_btnCancel, L"520,438");
        FocusMainButton(m_btnOk);
        return;
    }
    // The skin name follows the page: page 3 gives "guide_bg_page3". It is set before the range
    // check, so an out-of-range page still changes the skin.
    m_root->SetAttribute(L"skin", L"guide_bg_page" + std::to_wstring(m_page));
    if (m_page < 1 || m_page > kLastPage)
        return;
    // Page 1 can only be continued.
    if (m_page > 1)
        ShowButtonAt(m_btnClose, nullptr);
    // Pages 1 to 6 index kContinuePos with page - 1, so page 2 puts Continue at "420,525".
    if (m_page < kLastPage) {
        ShowButtonAt(m_btnContinue, kContinuePos[m_page - 1]);
        FocusMainButton(m_btnContinue);
        return;
    }
    // The last page has no Continue; it offers the tutorials, a restart and Try it now.
    ShowButtonAt(m_btnTutorials, L"220,469");
    ShowButtonAt(m_btnLearnAgain, L"420,469");
    ShowButtonAt(m_btnTry, L"620,469");
    FocusMainButton(m_btnTry);
}

// Close only raises the quit question. Cancel drops it again and returns to the page underneath,
// because m_page is left unchanged. Commands that end the dialog or open the browser return before
// ShowPage. Continue is hidden on the last page, so m_page goes no higher through the buttons.
bool SDlgGuide::OnFireEvent(EventArgs& evt) {
    if (evt.id != EVT_CMD)
        return SDlgBase::OnFireEvent(evt);
    const SStringW& name = evt.nameFrom;
    if (name == L"btn_continue") {
        ++m_page;
    } else if (name == L"btn_close") {
        m_quit = true;
    } else if (name == L"btn_cancel") {
        m_quit = false;
    } else if (name == L"btn_learn_again") {
        m_page = 1;
        m_quit = false;
    } else if (name == L"btn_ok") {
        m_quit = false;
        EndDialog(IDOK);
        return true;
    } else if (name == L"btn_try") {
        EndDialog(IDOK);
        return true;
    } else if (name == L"btn_tutorials") {
        OpenHelpPage();
        return true;
    } else {
        return SDlgBase::OnFireEvent(evt);
    }
    ShowPage();
    return true;
}

// After destruction these pointers are null, so a later ShowPage returns after HideButtons instead
// of touching destroyed controls.
void SDlgGuide::ForgetControls() {
    m_root = m_btnClose = m_btnCancel = m_btnContinue = nullptr;
    m_btnLearnAgain = m_btnOk = m_btnTry = m_btnTutorials = nullptr;
}

bool SDlgGuide::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The controls are looked up before the first ShowPage needs them; both branches still pass
    // the message on to the base.
    if (msg == WM_INITDIALOG) {
        m_root = FindChildByName(L"wnd_root");
        m_btnClose = FindChildByName(L"btn_close");
        m_btnCancel = FindChildByName(L"btn_cancel");
        m_btnContinue = FindChildByName(L"btn_continue");
        m_btnLearnAgain = FindChildByName(L"btn_learn_again");
        m_btnOk = FindChildByName(L"btn_ok");
        m_btnTry = FindChildByName(L"btn_try");
        m_btnTutorials = FindChildByName(L"btn_tutorials");
        SetProgramIcon(*this);
        ShowPage();
    } else if (msg == WM_DESTROY) {
        ForgetControls();
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}
