#pragma once
// The progress window of a long job (import, edit, export): an activity text,
// a percentage and a bar the user cannot drag, and Cancel. Made once by the
// main window and shown and hidden for each job. Cancel, the close button and
// the window manager's close only call the cancel callback: the window stays
// until its owner hides it.
#include "kit/program/SDlgBase.h"

#include <functional>

class SSliderBar;

class SDlgProgress : public SDlgBase {
public:
    SDlgProgress();
    // Shows "percent%" and moves the bar; the value last shown again does nothing.
    void SetPercent(int percent);
    // "Being imported...", "Being processed...", "Being exported...".
    void SetTipText(const SStringW& text);
    // Called once for each Cancel or close; without one those are ignored.
    void SetCancelCallback(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

protected:
    void OnClose() override;

private:
    void Cancel();

    bool m_initialised = false;
    SWindow* m_txtTip = nullptr;
    SWindow* m_txtJindu = nullptr;
    SSliderBar* m_slbJindu = nullptr;
    int m_lastPercent = 0;
    std::function<void()> m_onCancel;
};
