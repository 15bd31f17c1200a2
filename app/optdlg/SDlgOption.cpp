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
        m_sliders.clear();
        m_lists.clear();
        m_clicks.clear();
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
    return true;
}
} // namespace

bool SDlgOption::OnFireEvent(EventArgs& evt) {
    switch (evt.id) {
    case EVT_RE_NOTIFY:
        if (static_cast<EventRENotify&>(evt).iNotify == EN_CHANGE && Dispatch(m_edits, evt.sender))
            return true;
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
        if (auto it = m_clicks.find(evt.nameFrom); it != m_clicks.end()) {
            it->second();
            return true;
        }
        if (evt.nameFrom == L"btn_ok") {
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

bool SDlgOption::Read(SEdit* edit, double& value) {
    return edit && ReadNumber(edit->GetWindowText(), value);
}

void SDlgOption::SetSlider(SSliderBar* slider, double value) {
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
