#pragma once
// Up and down buttons for a time text "mm:ss.hh" held in a separate edit, its
// buddy. Children "btn_up" and "btn_down" are required. Attributes: "buddy"
// (the edit's name), "value" (fires EventSpinValue2String outside layout
// loading), and "max", "min", "step", "circle", which are kept but not applied:
// the buttons change only the buddy's text, a hundredth per click.
#include "kit/SWindow.h"

constexpr int EVT_SPIN_VALUE2STRING = 21000;

// "on_spin_value2string": the control's value and that value as decimal text.
struct EventSpinValue2String : EventArgs {
    EventSpinValue2String(SWindow* s, int v);
    int value;
    SStringW text;
};

class MySSpinButtonCtrl : public SWindow {
    SKIT_CLASS(MySSpinButtonCtrl, SWindow, L"spinButton1")
public:
    MySSpinButtonCtrl();
    // False when either button is missing: the kit then drops the control.
    bool InitFromXml(pugi::xml_node node) override;
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    // Stores the value ("value" as _wtoi reads it) and fires the value event.
    void SetValueText(const SStringW& text);
    int GetValue() const { return m_value; }
    int GetMaximum() const { return m_max; }
    int GetMinimum() const { return m_min; }

private:
    // Fires EventSpinValue2String, but only while the buddy exists.
    void NotifyValue();
    void OnButtonClick(bool up);
    SWindow* FindBuddy() const;

    int m_max = 100;
    int m_min = 0;
    int m_value = 0;
    int m_step = 1;
    int m_circle = 1;
    SStringW m_buddy;
};
