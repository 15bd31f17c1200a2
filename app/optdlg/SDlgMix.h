#pragma once
// What to mix into the selection: the copied clip (mode 0) or an audio file
// (mode 1, the start), at a volume in percent (0 .. 200). The volume row is
// veiled while the copied clip is chosen. Ends with 1 (OK, unchecked) or 0.
#include "app/optdlg/SDlgSourceChoice.h"

class SDlgMix : public SDlgSourceChoice {
public:
    explicit SDlgMix(IFileDialogs::Filters filters = {});
    int Volume() const { return m_volume; }

protected:
    void OnInitDialog() override;
    void OnModeChanged() override;
    void OnFileChosen() override;

private:
    int m_volume = 100;
    SWindow* m_veil = nullptr;
    SSliderBar* m_slider = nullptr;
    SEdit* m_percentEdit = nullptr;
};
