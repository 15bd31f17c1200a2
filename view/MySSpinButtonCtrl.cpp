#include "view/MySSpinButtonCtrl.h"

#include "kit/SApplication.h"

#include <cwctype>
#include <string>

namespace {

constexpr wchar_t kZeroTime[] = L"00:00.00";

struct CSpinTime {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

int ReadNumber(const SStringW& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// "m:s.h", or digits only read from the right (hundredths, seconds, then up to
// three digits of minutes); false for any other text.
bool ParseSpinTime(const SStringW& text, CSpinTime& out) {
    const std::size_t colon = text.find(L':');
    const std::size_t point = colon == SStringW::npos ? SStringW::npos : text.find(L'.', colon);
    if (point != SStringW::npos) {
        out = {ReadNumber(text.substr(0, colon)),
               ReadNumber(text.substr(colon + 1, point - colon - 1)),
               ReadNumber(text.substr(point + 1))};
        return true;
    }
    for (wchar_t c : text)
        if (!std::iswdigit(c))
            return false;
    const auto digits = [&text](std::size_t fromRight, std::size_t count) {
        if (fromRight >= text.size())
            return 0;
        const std::size_t end = text.size() - fromRight;
        const std::size_t start = end > count ? end - count : 0;
        return ReadNumber(text.substr(start, end - start));
    };
    out = {digits(4, 3), digits(2, 2), digits(0, 2)};
    return true;
}

void StepUp(CSpinTime& t) {
    if (++t.hundredths > 99) {
        t.seconds += t.hundredths / 100;
        t.hundredths %= 100;
        if (t.seconds > 59) {
            t.minutes += t.seconds / 60;
            t.seconds %= 60;
        }
    }
}

// False at zero, which stays.
bool StepDown(CSpinTime& t) {
    if (t.hundredths == 0) {
        if (t.seconds > 0) {
            --t.seconds;
        } else if (t.minutes < 1) {
            return false;
        } else {
            --t.minutes;
            t.seconds = 59;
        }
        t.hundredths = 100;
    }
    --t.hundredths;
    return true;
}

SStringW FormatSpinTime(const CSpinTime& t) {
    wchar_t text[40];
    std::swprintf(text, std::size(text), L"%02d:%02d.%02d", t.minutes, t.seconds, t.hundredths);
    return text;
}

} // namespace

EventSpinValue2String::EventSpinValue2String(SWindow* s, int v)
    : EventArgs(EVT_SPIN_VALUE2STRING, s), value(v), text(std::to_wstring(v)) {}

MySSpinButtonCtrl::MySSpinButtonCtrl() {
    RegisterEventName(L"on_spin_value2string", EVT_SPIN_VALUE2STRING);
}

bool MySSpinButtonCtrl::InitFromXml(pugi::xml_node node) {
    SWindow::InitFromXml(node);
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
        m_value = ReadNumber(value);
    else if (name == L"value")
        SetValueText(value);
    else
        return SWindow::SetAttribute(name, value, loading);
    return true;
}

void MySSpinButtonCtrl::SetValueText(const SStringW& text) {
    m_value = ReadNumber(text);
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
    while (root->GetParent())
        root = root->GetParent();
    return root->FindChildByName(m_buddy);
}

void MySSpinButtonCtrl::OnButtonClick(bool up) {
    SWindow* buddy = FindBuddy();
    if (!buddy)
        return;
    CSpinTime time;
    if (!ParseSpinTime(buddy->GetWindowText(), time)) {
        buddy->SetWindowText(kZeroTime);
        return;
    }
    if (up) {
        StepUp(time);
    } else if (!StepDown(time)) {
        buddy->SetWindowText(kZeroTime);
        return;
    }
    buddy->SetWindowText(FormatSpinTime(time));
    NotifyValue();
    // The edit takes the text as edited when it loses the focus.
    buddy->OnKillFocus();
    buddy->Invalidate();
}
