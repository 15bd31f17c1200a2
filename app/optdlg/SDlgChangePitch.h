#pragma once
// The pitch shift's options: the start tone found in the audio and five linked
// ways to state the change (target note, semitones, target frequency, percent in
// an edit and on a slider). Ends with 1 (OK) or 0 (Cancel, close); the change
// is Semitones(), always within -98 .. 500 percent.
#include "app/optdlg/SDlgOption.h"

class CWaveDoc;

class SDlgChangePitch : public SDlgOption {
public:
    // Analyses the tone at the document's first selection end.
    explicit SDlgChangePitch(const CWaveDoc& doc);
    double Semitones() const { return m_semitones; }
    double StartFrequency() const { return m_startFrequency; }

protected:
    void OnInitDialog() override;

private:
    // Sets percent and semitones (limited to the range) and derives the target;
    // true when the range limited them.
    bool ApplySemitones(double semitones);
    bool ApplyPercent(double percent);
    void SetFrom(double frequency);
    // The target frequency at a percent of change, and its range over the percents.
    double FrequencyAt(double percent) const;
    std::pair<double, double> TargetRange() const;
    void DeriveTarget();
    // Writes every field but the one the user is typing into; null writes them all.
    void Refresh(SWindow* typing);
    // A number edit whose value refreshes every other field.
    void LinkNumber(SEdit* edit, NumberRule rule);
    void LinkNumbers();
    void OnFromClass(int pitchClass);
    void OnToClass(int pitchClass, bool fromList);

    int m_fromClass = 0, m_fromOctave = 4, m_toClass = 0, m_toOctave = 4;
    double m_fromFrequency = 0, m_toFrequency = 0;
    double m_semitones = 0;
    double m_startFrequency = 0;
    double m_percent = 0;

    SComboBox* m_fromPitchCombo = nullptr;
    SComboBox* m_toPitchCombo = nullptr;
    SEdit* m_fromPitchEdit = nullptr;
    SEdit* m_toPitchEdit = nullptr;
    SEdit* m_fromFrequencyEdit = nullptr;
    SEdit* m_toFrequencyEdit = nullptr;
    SEdit* m_semitonesEdit = nullptr;
    SSliderBar* m_percentSlider = nullptr;
    SEdit* m_percentEdit = nullptr;
};
