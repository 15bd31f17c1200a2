/*
 * Runs the shared machinery of the option dialogs. The registration methods fill five maps, keyed
 * by control or, for clicks, by name. OnFireEvent routes each kit event to the matching handler
 * and otherwise falls back to SDlgBase. A number edit has two phases: OnNumberTyped applies
 * in-range text at once without touching it, and Settle later reads, holds to the range, applies
 * and rewrites it, when the focus leaves or a button fires. The maps are cleared on each
 * WM_INITDIALOG, so OnInitDialog must register everything again.
 */
#include "app/optdlg/SDlgOption.h"

#include "app/optdlg/OptionText.h"
#include "kit/SApplication.h"

#include <algorithm>
#include <climits>
#include <cmath>

SDlgOption::SDlgOption(const SStringW& layoutName) : SDlgBase(layoutName) {}

bool SDlgOption::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        // A second run starts from the controls of its own window.
        m_edits.clear();
        m_numbers.clear();
        m_sliders.clear();
        m_lists.clear();
        m_clicks.clear();
        // The title is resolved before OnInitDialog runs, and SDlgBase still receives
        // WM_INITDIALOG afterwards.
        ResolveTitle();
        OnInitDialog();
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}

void SDlgOption::OnEditChange(SEdit* edit, std::function<void()> handler) {
    if (!edit)
        return;
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE);
    m_edits[edit] = std::move(handler);
}

void SDlgOption::OnNumberEdit(SEdit* edit, NumberRule rule) {
    if (!edit)
        return;
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE);
    // Registering the same edit again replaces its rule and drops any pending typed text.
    m_numbers[edit] = NumberEdit{edit, std::move(rule), std::nullopt, std::nullopt};
}

std::pair<double, double> SDlgOption::RangeOf(const NumberRule& rule) {
    return rule.range ? rule.range() : std::pair{rule.low, rule.high};
}

void SDlgOption::OnNumberTyped(NumberEdit& field) {
    field.typed = field.edit->GetWindowText();
    const auto [low, high] = RangeOf(field.rule);
    double value = 0;
    // Anything else waits as typed: rewriting it would turn the keys still to
    // come into another number ("0.0" held to 0.1, then "5" typed over it).
    if (ReadNumber(*field.typed, value) && value >= low && value <= high) {
        // The applied value is remembered so that Settle can skip applying the same number a
        // second time.
        field.applied = value;
        field.rule.apply(value);
    }
}

void SDlgOption::Settle(NumberEdit& field) {
    const NumberRule& rule = field.rule;
    const auto [low, high] = RangeOf(rule);
    double value = 0;
    bool read = ReadNumber(field.edit->GetWindowText(), value);
    // Only with refuseOutside does an out-of-range number count as no number; otherwise it is held
    // to the range below.
    if (rule.refuseOutside && (value < low || value > high))
        read = false;
    // With no number and no none value, nothing is applied and the edit is just rewritten from
    // shown().
    if (read || rule.none) {
        if (!read)
            value = *rule.none;
        // For example, a typed 250 in a 0 .. 200 volume edit becomes 200.
        Limit(value, low, high);
        // Applied again only when it changes, so linked fields keep their selection.
        if (field.applied != value)
            rule.apply(value);
    }
    field.typed.reset();
    field.applied.reset();
    // The edit shows shown(), not the read value, so the dialog's own form wins: a volume typed as
    // 150.9 was applied as 150 and shows as 150.
    Show(field.edit, rule.format, rule.shown());
}

void SDlgOption::SettleTyped(NumberEdit& field) {
    // A text the dialog wrote since is its own value, not the user's.
    if (field.typed && *field.typed == field.edit->GetWindowText())
        Settle(field);
    // The typed text is cleared either way, so a later focus loss does not settle the edit again.
    field.typed.reset();
}

void SDlgOption::OnSliderPos(SSliderBar* slider, std::function<void(int)> handler) {
    if (slider)
        m_sliders[slider] = std::move(handler);
}

void SDlgOption::OnListChoice(SComboBox* list, std::function<void(int)> handler) {
    if (list)
        m_lists[list] = std::move(handler);
}

void SDlgOption::OnClick(const SStringW& name, std::function<void()> handler) {
    m_clicks[name] = std::move(handler);
}

namespace {
template <class Map, class... Args> bool Dispatch(const Map& map, SWindow* sender, Args... args) {
    auto it = map.find(sender);
    if (it == map.end())
        return false;
    it->second(args...);
    // Returns true only when a handler was found; otherwise the caller goes on to SDlgBase.
    return true;
}
} // namespace

bool SDlgOption::OnFireEvent(EventArgs& evt) {
    // Looked up once, because both the change notification and the focus loss need it.
    auto number = m_numbers.find(evt.sender);
    switch (evt.id) {
    case EVT_RE_NOTIFY:
        if (static_cast<EventRENotify&>(evt).iNotify != EN_CHANGE)
            break;
        if (number != m_numbers.end()) {
            OnNumberTyped(number->second);
            // A number edit's change ends here, so it never reaches an OnEditChange handler
            // registered for the same control.
            return true;
        }
        if (Dispatch(m_edits, evt.sender))
            return true;
        break;
    case EVT_KILLFOCUS:
        if (number != m_numbers.end())
            SettleTyped(number->second);
        break;
    case EVT_SLIDER_POS:
        if (Dispatch(m_sliders, evt.sender, static_cast<EventSliderPos&>(evt).nPos))
            return true;
        break;
    case EVT_CB_SELCHANGE:
        if (Dispatch(m_lists, evt.sender, static_cast<EventCBSelChange&>(evt).nCurSel))
            return true;
        break;
    case EVT_CMD:
        // A button acts on the values the edits show.
        for (auto& [sender, field] : m_numbers)
            SettleTyped(field);
        // Named clicks are checked before the OK and cancel names, so an OnClick handler for
        // "btn_ok" would replace the OnOk path.
        if (auto it = m_clicks.find(evt.nameFrom); it != m_clicks.end()) {
            it->second();
            return true;
        }
        if (evt.nameFrom == L"btn_ok") {
            // When OnOk returns false the event is still consumed, and the dialog stays open.
            if (OnOk())
                EndDialog(kOkCode);
            return true;
        }
        if (evt.nameFrom == L"btn_cancel" || evt.nameFrom == L"btn_close") {
            EndDialog(kCancelCode);
            return true;
        }
        break;
    default:
        break;
    }
    return SDlgBase::OnFireEvent(evt);
}

void SDlgOption::Show(SWindow* control, const char* format, double value) {
    if (control)
        control->SetWindowText(FormatNumber(format, value));
}

void SDlgOption::SetSlider(SSliderBar* slider, double value) {
    // Infinite or NaN values leave the slider where it is; others are clamped to the int range
    // before truncation, so the cast cannot overflow.
    if (!slider || !std::isfinite(value))
        return;
    slider->SetValue(
        static_cast<int>(std::trunc(std::clamp(value, double(INT_MIN), double(INT_MAX)))));
}

SStringW SDlgOption::TextTr(const SStringW& text) {
    return SApplication::Instance()->Translator().tr(text, L"text");
}

void SDlgOption::ResolveTitle() {
    // The layout names the program's title in the string table.
    SetWindowTitle(SApplication::Instance()->ResolveString(GetWindowTitle()));
}
