#pragma once
// The voice removal's options: the vocal band's low and high cut (1 .. 24000 Hz)
// and a strength that is shown but not handed on. Ends with 1 (OK) or 0.
#include "app/optdlg/SDlgOption.h"

class SDlgNyquist : public SDlgOption {
public:
    SDlgNyquist();
    double LowCut() const { return m_lowCut; }
    double HighCut() const { return m_highCut; }
    double Strength() const { return m_strength; }

protected:
    void OnInitDialog() override;

private:
    // A slider and its edit of a cut frequency.
    void LinkCut(const SStringW& sliderName, const SStringW& editName, double& cut);

    double m_lowCut = 120.0, m_highCut = 9000.0;
    // In slider steps; the layout's slider starts at 2, its edit at 1.00.
    double m_strength = 2.0;
};
