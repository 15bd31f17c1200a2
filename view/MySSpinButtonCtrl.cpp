/*
 * Drives the buddy edit's time text from two child buttons found at layout load. A click steps the
 * buddy's text with StepSpinTime, writes it back and fires EventSpinValue2String with the stored
 * m_value. The buddy is looked up by name from the top of the window tree on every use, so it may
 * live anywhere under the same root. No event fires while the buddy cannot be found.
 */
#include "view/MySSpinButtonCtrl.h"

#include "kit/SApplication.h"
#include "view/SpinTime.h"

#include <string>

EventSpinValue2String::EventSpinValue2String(SWindow* s, int v)
    : EventArgs(EVT_SPIN_VALUE2STRING, s), value(v), text(std::to_wstring(v)) {}

MySSpinButtonCtrl::MySSpinButtonCtrl() {
    RegisterEventName(L"on_spin_value2string", EVT_SPIN_VALUE2STRING);
}

bool MySSpinButtonCtrl::InitFromXml(pugi::xml_node node) {
    SWindow::InitFromXml(node);
    // Both buttons must exist before any subscription is made, so a failed load leaves nothing
    // subscribed.
    SWindow* buttons[] = {FindChildByName(L"btn_up"), FindChildByName(L"btn_down")};
    if (!buttons[0] || !buttons[1])
        return false;
    for (SWindow* button : buttons) {
        button->SetAttribute(L"focusable", L"0", true);
        const bool up = button == buttons[0];
        button->SubscribeEvent(EVT_CMD, [this, up](EventArgs*) {
            OnButtonClick(up);
            return true;
        });
    }
    // Fires for the value stored during loading, which was deliberately left silent until the
    // children existed.
    NotifyValue();
    return true;
}

bool MySSpinButtonCtrl::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"max")
        m_max = ParseInteger(value);
    else if (name == L"min")
        m_min = ParseInteger(value);
    else if (name == L"step")
        m_step = ParseInteger(value);
    else if (name == L"circle")
        m_circle = ParseInteger(value);
    else if (name == L"buddy")
        m_buddy = SApplication::Instance()->ResolveString(value);
    else if (name == L"value" && loading)
        m_value = ReadSpinNumber(value);
    else if (name == L"value")
        SetValueText(value);
    else
        return SWindow::SetAttribute(name, value, loading);
    return true;
}

void MySSpinButtonCtrl::SetValueText(const SStringW& text) {
    m_value = ReadSpinNumber(text);
    NotifyValue();
}

void MySSpinButtonCtrl::NotifyValue() {
    if (!FindBuddy())
        return;
    EventSpinValue2String evt(this, m_value);
    FireEvent(evt);
}

SWindow* MySSpinButtonCtrl::FindBuddy() const {
    if (m_buddy.empty())
        return nullptr;
    const SWindow* root = this;
    // Climbs to the topmost ancestor so that a buddy outside this control's own subtree is found;
    // the first window with that name wins.
    while (root->GetParent())
        root = root->GetParent();
    return root->FindChildByName(m_buddy);
}

void MySSpinButtonCtrl::OnButtonClick(bool up) {
    SWindow* buddy = FindBuddy();
    if (!buddy)
        return;
    SStringW text = buddy->GetWindowText();
    // The buddy's text is written back even when StepSpinTime reports no step.
    const bool stepped = StepSpinTime(text, up);
    buddy->SetWindowText(text);
    if (!stepped)
        return;
    NotifyValue();
    // The edit takes the text as edited when it loses the focus.
    buddy->OnKillFocus();
    buddy->Invalidate();
}
