#pragma once
// The volume change's options: a percentage on a slider (1 .. 200) and in an
// edit (0 .. 200). Ends with 1 (OK) or 0; the result is Volume().
#include "app/optdlg/SDlgOption.h"

class SDlgChangeSound : public SDlgOption {
public:
    // The length text shows the selection's length.
    explicit SDlgChangeSound(const SStringW& lengthText);
    int Volume() const { return m_volume; }

protected:
    void OnInitDialog() override;

private:
    int m_volume = 100;
    SStringW m_lengthText;
    SSliderBar* m_slider = nullptr;
    SEdit* m_timeEdit = nullptr;
    SEdit* m_percentEdit = nullptr;
};

// The volume edit of the volume and mix dialogs: a number in 0 .. 200 sets the
// volume (truncated) and the slider; slider and volume outlive the dialog's run.
SDlgOption::NumberRule VolumeRule(SSliderBar* slider, int& volume);
