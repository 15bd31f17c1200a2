#include "app/optdlg/SDlgChangeSound.h"

#include "app/optdlg/OptionText.h"
#include "kit/program/ResourceNames.h"

#include <cmath>

namespace {
constexpr double kMaxVolume = 200.0;
} // namespace

void OnVolumeTyped(SEdit* edit, SSliderBar* slider, int& volume) {
    double value = 0;
    if (!ReadNumber(edit->GetWindowText(), value)) {
        edit->SetWindowText(FormatNumber("%d", volume));
        return;
    }
    if (Limit(value, 0.0, kMaxVolume))
        edit->SetWindowText(FormatNumber("%.0f", value));
    volume = static_cast<int>(std::trunc(value));
    if (slider)
        slider->SetValue(volume);
}

SDlgChangeSound::SDlgChangeSound(const SStringW& lengthText)
    : SDlgOption(R::LAYOUT::XML_CHGSOUND), m_lengthText(lengthText) {}

void SDlgChangeSound::OnInitDialog() {
    m_slider = Find<SSliderBar>(L"bar_volume");
    m_timeEdit = Find<SEdit>(L"time_edit");
    m_percentEdit = Find<SEdit>(L"pencent");
    if (m_timeEdit)
        m_timeEdit->SetWindowText(m_lengthText);
    OnSliderPos(m_slider, [this](int pos) {
        m_volume = pos;
        Show(m_percentEdit, "%d", pos);
    });
    OnEditChange(m_percentEdit, [this] { OnVolumeTyped(m_percentEdit, m_slider, m_volume); });
}
