#pragma once
// The tempo change's options: a percentage (-95 .. 500) on a slider and in an
// edit, a beats-per-minute pair and a length pair in seconds. Ends with 1 (OK)
// or 0; the result is Percent().
#include "app/optdlg/SDlgOption.h"

class CWaveDoc;

class SDlgChangeTempo : public SDlgOption {
public:
    // Takes the selection's length, both ends inclusive.
    explicit SDlgChangeTempo(const CWaveDoc& doc);
    double Percent() const { return m_percent; }

protected:
    void OnInitDialog() override;

private:
    // The target beats and length at a percent, and at the dialog's.
    double BpmAt(double percent) const;
    double LengthAt(double percent) const;
    double ToBpm() const;
    double ToLength() const;
    // A target's range: from its value at the least to its value at the top percent.
    using TargetAt = double (SDlgChangeTempo::*)(double) const;
    std::pair<double, double> RangeOf(TargetAt at) const;
    void RefreshToBpm();
    void RefreshToLength();
    void RefreshPercent();
    // A percent from a typed target, limited to the range.
    void SetPercentFromTarget(double percent);

    double m_fromBpm = 1.0, m_toBpm = 1.0;
    double m_fromLength = 0, m_toLength = 0;
    double m_percent = 0;
    SEdit* m_toBpmEdit = nullptr;
    SEdit* m_fromBpmEdit = nullptr;
    SEdit* m_toLengthEdit = nullptr;
    SEdit* m_percentEdit = nullptr;
    SSliderBar* m_slider = nullptr;
};
