#pragma once
// A modal host window: DoModal runs a nested loop until EndDialog.
#include "kit/SHostWnd.h"

#include <vector>

class QEventLoop;

class SHostDialog : public SHostWnd {
public:
    explicit SHostDialog(const SStringW& layoutName = SStringW());
    ~SHostDialog() override;
    // Makes the window, shows it centred on its owner with the owner disabled
    // and the keyboard in its first field, and returns the code given to
    // EndDialog; -1 when the window cannot be made.
    virtual int DoModal(HWND owner = 0);
    virtual void EndDialog(int code);
    bool IsModalRunning() const { return m_loop != nullptr; }
    // The dialogs whose modal runs have begun (from DoModal, before the window
    // is made) and not ended, in the order they began.
    static std::vector<SHostWnd*> OpenModals();
    // The window on top of them: the last open one that is shown and not
    // minimised; null when there is none.
    static SHostWnd* TopModal();
    // Clicks on the ids 1, 2 and 8 end the dialog with that id.
    bool OnFireEvent(EventArgs& evt) override;

protected:
    // WM_CLOSE that the map leaves ends the dialog with IDCANCEL.
    void OnClose() override;

private:
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_code = 0;
};
