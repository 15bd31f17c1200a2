#pragma once
// Base of the option dialogs: "btn_ok" ends with 1, "btn_cancel" and "btn_close"
// with 0, and the user's edits, slider moves and list choices reach handlers
// registered by control name. The kit fires these events only for the user's own
// input, never for values the dialog writes, so writes start no handler.
#include "kit/SControls.h"
#include "kit/program/SDlgBase.h"

#include <functional>
#include <map>

class SDlgOption : public SDlgBase {
public:
    explicit SDlgOption(const SStringW& layoutName);
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

protected:
    static constexpr int kCancelCode = 0;
    static constexpr int kOkCode = 1;

    // Finds the controls and registers the handlers; the window exists.
    virtual void OnInitDialog() = 0;
    // "btn_ok" clicked: true ends the dialog with kOkCode.
    virtual bool OnOk() { return true; }
    // Closing the window is a cancel.
    void OnClose() override { EndDialog(kCancelCode); }

    // The edit's text changes typed by the user; the edit gets change notifications.
    void OnEditChange(SEdit* edit, std::function<void()> handler);
    void OnSliderPos(SSliderBar* slider, std::function<void(int)> handler);
    void OnListChoice(SComboBox* list, std::function<void(int)> handler);
    void OnClick(const SStringW& name, std::function<void()> handler);

    // Writes a number into a control in a printf format; null controls are skipped.
    static void Show(SWindow* control, const char* format, double value);
    // The edit's number; false when the text starts with none.
    static bool Read(SEdit* edit, double& value);
    // A slider's position from a value, truncated and kept inside its range.
    static void SetSlider(SSliderBar* slider, double value);

    // A message text in the translator's context "text".
    static SStringW TextTr(const SStringW& text);

    template <class T> T* Find(const SStringW& name) const { return FindChildByName2<T>(name); }

private:
    void ResolveTitle();

    std::map<SWindow*, std::function<void()>> m_edits;
    std::map<SWindow*, std::function<void(int)>> m_sliders;
    std::map<SWindow*, std::function<void(int)>> m_lists;
    std::map<SStringW, std::function<void()>> m_clicks;
};
