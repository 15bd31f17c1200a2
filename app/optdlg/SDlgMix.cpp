/*
 * Sets up the mix dialog: the same slider, percent edit and VolumeRule as the volume dialog, all
 * writing m_volume. A veil window covers the volume row whenever the chosen mode is not kFileMode.
 */
#include "app/optdlg/SDlgMix.h"

#include "app/optdlg/SDlgChangeSound.h"
#include "kit/program/ResourceNames.h"

SDlgMix::SDlgMix(IFileDialogs::Filters filters)
    : SDlgSourceChoice(R::LAYOUT::XML_MIX, std::move(filters)) {}

void SDlgMix::OnInitDialog() {
    m_veil = FindChildByName(L"wnd_volume");
    m_slider = Find<SSliderBar>(L"sliderbar");
    m_percentEdit = Find<SEdit>(L"pencent");
    InitSourceChoice();
    OnSliderPos(m_slider, [this](int pos) {
        m_volume = pos;
        Show(m_percentEdit, "%d", pos);
    });
    OnNumberEdit(m_percentEdit, VolumeRule(m_slider, m_volume));
}

void SDlgMix::OnModeChanged() {
    const bool veiled = Mode() != kFileMode;
    if (m_veil)
        m_veil->SetVisible(veiled);
    // The edit is a real field above the veil's paint: it is switched off with it.
    if (m_percentEdit)
        m_percentEdit->EnableWindow(!veiled);
    // The slider is disabled with the edit, so neither control can change m_volume while the row
    // is veiled.
    if (m_slider)
        m_slider->EnableWindow(!veiled);
}

void SDlgMix::OnFileChosen() {
    if (m_slider)
        m_slider->EnableWindow(true);
}
