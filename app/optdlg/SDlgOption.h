#pragma once
// Base of the option dialogs: "btn_ok" ends with 1, "btn_cancel" and "btn_close"
// with 0, and the user's edits, slider moves and list choices reach handlers
// registered by control name. The kit fires these events only for the user's own
// input, never for values the dialog writes, so writes start no handler.
#include "kit/SControls.h"
#include "kit/program/SDlgBase.h"

#include <cfloat>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class SDlgOption : public SDlgBase {
public:
    // How a number edit reads, holds and shows its value.
    struct NumberRule {
        NumberRule() = default;
        NumberRule(double low, double high, const char* format, std::function<double()> shown,
                   std::function<void(double)> apply)
            : low(low), high(high), format(format), shown(std::move(shown)),
              apply(std::move(apply)) {}
        NumberRule(std::function<std::pair<double, double>()> range, const char* format,
                   std::function<double()> shown, std::function<void(double)> apply)
            : format(format), shown(std::move(shown)), apply(std::move(apply)),
              range(std::move(range)) {}

        double low = -DBL_MAX, high = DBL_MAX; // a settled value is held to this range
        const char* format = "%.3f";           // printf format of the settled edit
        std::function<double()> shown;         // the dialog's value for the edit
        // Takes a value in range; never writes the edit itself.
        std::function<void(double)> apply;
        // The range of the moment, for one that follows other values; unset: [low, high].
        std::function<std::pair<double, double>()> range;
        // What a text without a number stands for; unset: the edit shows its value again.
        std::optional<double> none;
        // A number outside the range counts as no number instead of being held to it.
        bool refuseOutside = false;
    };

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

    // A number edit under the one rule of every option dialog, the rule of a
    // spin box: while the user types, no key rewrites the text; a text that
    // reads as a number in range is applied at once, any other text waits as
    // typed. A typed edit is settled when it loses the focus and before any
    // button acts (Enter presses the default one): the text is read, held to
    // the range, applied and shown again as shown() in the format.
    void OnNumberEdit(SEdit* edit, NumberRule rule);

    void OnSliderPos(SSliderBar* slider, std::function<void(int)> handler);
    void OnListChoice(SComboBox* list, std::function<void(int)> handler);
    void OnClick(const SStringW& name, std::function<void()> handler);

    // Writes a number into a control in a printf format; null controls are skipped.
    static void Show(SWindow* control, const char* format, double value);
    // A slider's position from a value, truncated and kept inside its range.
    static void SetSlider(SSliderBar* slider, double value);

    // A message text in the translator's context "text".
    static SStringW TextTr(const SStringW& text);

    template <class T> T* Find(const SStringW& name) const { return FindChildByName2<T>(name); }

private:
    struct NumberEdit {
        SEdit* edit;
        NumberRule rule;
        std::optional<SStringW> typed; // the user's text while it is not settled
        std::optional<double> applied; // the value taken from it so far
    };
    void ResolveTitle();
    static std::pair<double, double> RangeOf(const NumberRule& rule);
    void OnNumberTyped(NumberEdit& field);
    void Settle(NumberEdit& field);
    // Settles the edit when it still shows what the user typed.
    void SettleTyped(NumberEdit& field);

    std::map<SWindow*, std::function<void()>> m_edits;
    std::map<SWindow*, NumberEdit> m_numbers;
    std::map<SWindow*, std::function<void(int)>> m_sliders;
    std::map<SWindow*, std::function<void(int)>> m_lists;
    std::map<SStringW, std::function<void()>> m_clicks;
};
