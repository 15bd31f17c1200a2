/*
 * Sets up the volume dialog: the slider and the percent edit both write m_volume, and the time
 * edit shows the length text given at construction. VolumeRule builds the percent edit's number
 * rule, and the mix dialog uses it too.
 */
#include "app/optdlg/SDlgChangeSound.h"

#include "kit/program/ResourceNames.h"

#include <cmath>

namespace {
constexpr double kMaxVolume = 200.0;
} // namespace

SDlgOption::NumberRule VolumeRule(SSliderBar* slider, int& volume) {
    return {0.0, kMaxVolume, "%d", [&volume] { return volume; },
            [slider, &volume](double value) {
                // Truncates toward zero, so a typed 150.9 stores 150. Apply only receives values
                // already held to 0 .. 200, so the int cast stays in range.
                volume = static_cast<int>(std::trunc(value));
                if (slider)
                    slider->SetValue(volume);
            }};
}

SDlgChangeSound::SDlgChangeSound(const SStringW& lengthText)
    : SDlgOption(R::LAYOUT::XML_CHGSOUND), m_lengthText(lengthText) {}

void SDlgChangeSound::OnInitDialog() {
    m_slider = Find<SSliderBar>(L"bar_volume");
    m_timeEdit = Find<SEdit>(L"time_edit");
    m_percentEdit = Find<SEdit>(L"pencent");
    if (m_timeEdit)
        m_timeEdit->SetWindowText(m_lengthText);
    // A slider move rewrites the percent edit; the kit fires no edit event for that write, so the
    // number rule does not run again.
    OnSliderPos(m_slider, [this](int pos) {
        m_volume = pos;
        Show(m_percentEdit, "%d", pos);
    });
    OnNumberEdit(m_percentEdit, VolumeRule(m_slider, m_volume));
}
