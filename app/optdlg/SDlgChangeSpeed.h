#pragma once
// The rate change's options: a percentage (-90 .. 500) on a slider and in an
// edit, the same as a multiplier (0.1 .. 6), and a record-speed pair that
// follows the known ratios. Ends with 1 (OK) or 0; the result is Percent().
#include "app/optdlg/SDlgOption.h"

class SDlgChangeSpeed : public SDlgOption {
public:
    SDlgChangeSpeed();
    double Percent() const { return m_percent; }
    // The factor the speed change takes: 100 / (percent + 100).
    float Ratio() const { return static_cast<float>(100.0 / (m_percent + 100.0)); }

    // The record speed of a list index: 33 1/3, 45, 78; 0 for "Not Available"
    // (index 3); any other index counts as 33 1/3.
    static double RpmOfIndex(int index);

protected:
    void OnInitDialog() override;

private:
    void SyncRpmCombos();
    void OnRpmChanged();
    void RefreshPercent(const char* format);
    void RefreshMultiplier();
    void SetPercent(double percent);

    int m_fromRpm = 0, m_toRpm = 0;
    double m_percent = 0;
    double m_multiplier = 1.0;
    SComboBox* m_fromList = nullptr;
    SComboBox* m_toList = nullptr;
    SEdit* m_percentEdit = nullptr;
    SSliderBar* m_slider = nullptr;
    SEdit* m_multiplierEdit = nullptr;
};
