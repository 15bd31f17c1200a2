/*
 * The dialog keeps one state: the start note (class, octave, frequency), the change (semitones and
 * percent) and the target note. Every input goes through ApplyPercent or ApplySemitones, which
 * clamp the change to the percent range and let DeriveTarget recompute the target; Refresh then
 * writes the state to every field except the one the input came from. The constructor analyses the
 * audio and starts with no change. OnInitDialog finds the controls before its first Refresh and
 * before it attaches the edit, combo and slider handlers.
 */
#include "app/optdlg/SDlgChangePitch.h"

#include "app/optdlg/OptionText.h"
#include "app/optdlg/PitchAnalysis.h"
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"
#include "kit/program/ResourceNames.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kPitchClasses = 12;

int WrapClass(long long value) {
    // Wraps negative values too: -1 gives 11, 13 gives 1.
    const int cls = static_cast<int>(value % kPitchClasses);
    return cls < 0 ? cls + kPitchClasses : cls;
}
} // namespace

SDlgChangePitch::SDlgChangePitch(const CWaveDoc& doc) : SDlgOption(R::LAYOUT::XML_PITCH) {
    const CWaveFile& file = doc.File();
    m_startFrequency =
        DeducePitchFrequency(file.GetPath(), file.GetRate(), file.GetChannels(), doc.GetSelStart());
    SetFrom(m_startFrequency);
    ApplySemitones(0);
}

void SDlgChangePitch::SetFrom(double frequency) {
    m_fromFrequency = frequency;
    const double note = NoteOfFrequency(frequency);
    m_fromClass = PitchClassOfNote(note);
    m_fromOctave = OctaveOfNote(note);
}

double SDlgChangePitch::FrequencyAt(double percent) const {
    // 0 percent is the start frequency itself; from 220 Hz the range -98 .. 500 percent spans 4.4
    // .. 1320 Hz.
    return (percent + 100.0) * m_fromFrequency / 100.0;
}

std::pair<double, double> SDlgChangePitch::TargetRange() const {
    return {FrequencyAt(kMinPercent), FrequencyAt(kMaxPercent)};
}

void SDlgChangePitch::DeriveTarget() {
    // The class comes from the rounded semitones while the octave comes from the frequency: from
    // class 9 with 3.4 semitones, 9 + 3 = 12 wraps to class 0.
    m_toClass = WrapClass(std::lround(m_semitones) + m_fromClass);
    m_toFrequency = FrequencyAt(m_percent);
    m_toOctave = OctaveOfNote(NoteOfFrequency(m_toFrequency));
}

bool SDlgChangePitch::ApplySemitones(double semitones) {
    // Limited before the percent is derived, so both values describe the same change.
    const bool limited =
        Limit(semitones, SemitonesOfPercent(kMinPercent), SemitonesOfPercent(kMaxPercent));
    m_semitones = semitones;
    m_percent = PercentOfSemitones(semitones);
    DeriveTarget();
    return limited;
}

bool SDlgChangePitch::ApplyPercent(double percent) {
    const bool limited = Limit(percent, kMinPercent, kMaxPercent);
    m_percent = percent;
    m_semitones = SemitonesOfPercent(percent);
    DeriveTarget();
    return limited;
}

void SDlgChangePitch::Refresh(SWindow* typing) {
    auto show = [typing](SWindow* control, const char* format, double value) {
        if (control != typing)
            Show(control, format, value);
    };
    show(m_fromPitchEdit, "%d", m_fromClass);
    show(m_toPitchEdit, "%d", m_toClass);
    show(m_fromFrequencyEdit, "%.3f", m_fromFrequency);
    show(m_toFrequencyEdit, "%.3f", m_toFrequency);
    show(m_semitonesEdit, "%.3f", m_semitones);
    show(m_percentEdit, "%.3f", m_percent);
    if (m_fromPitchCombo && m_fromPitchCombo != typing)
        m_fromPitchCombo->SetCurSel(m_fromClass);
    if (m_toPitchCombo && m_toPitchCombo != typing)
        m_toPitchCombo->SetCurSel(m_toClass);
    if (m_percentSlider != typing)
        SetSlider(m_percentSlider, m_percent);
}

void SDlgChangePitch::LinkNumber(SEdit* edit, NumberRule rule) {
    // Every other field follows the change at once.
    rule.apply = [this, edit, apply = std::move(rule.apply)](double value) {
        apply(value);
        Refresh(edit);
    };
    OnNumberEdit(edit, std::move(rule));
}

void SDlgChangePitch::OnFromClass(int pitchClass) {
    m_fromClass = pitchClass;
    // The octave and the percent are kept, so the target moves with the new start frequency.
    m_fromFrequency = FrequencyOfNote(pitchClass, m_fromOctave);
    ApplyPercent(m_percent);
}

void SDlgChangePitch::OnToClass(int pitchClass, bool fromList) {
    m_toClass = pitchClass;
    // Example: from class 9 in octave 4 (note 69) to class 0 in octave 4 (note 60) is -9
    // semitones.
    const double semitones =
        NoteNumber(pitchClass, m_toOctave) - NoteNumber(m_fromClass, m_fromOctave);
    const int toOctave = m_toOctave;
    // ApplySemitones lets DeriveTarget overwrite the target class and octave, so the octave is
    // saved first; when the range limited the change, the limited, derived target stands.
    if (ApplySemitones(semitones))
        return;
    // A chosen note keeps its own class and octave; a typed one its own frequency.
    m_toClass = pitchClass;
    m_toOctave = toOctave;
    if (!fromList)
        m_toFrequency = FrequencyOfNote(pitchClass, toOctave);
}

void SDlgChangePitch::LinkNumbers() {
    const double lowSemitones = SemitonesOfPercent(kMinPercent);
    const double highSemitones = SemitonesOfPercent(kMaxPercent);
    LinkNumber(m_percentEdit, {kMinPercent, kMaxPercent, "%.3f", [this] { return m_percent; },
                               [this](double value) { ApplyPercent(value); }});
    LinkNumber(m_semitonesEdit,
               {lowSemitones, highSemitones, "%.3f", [this] { return m_semitones; },
                [this](double value) { ApplySemitones(value); }});
    // The target ranges as far as the change does.
    LinkNumber(m_toFrequencyEdit,
               {[this] { return TargetRange(); }, "%.3f", [this] { return m_toFrequency; },
                [this](double value) {
                    // Where rounding takes it past the range, it follows the limited change.
                    if (!ApplyPercent(value * 100.0 / m_fromFrequency - 100.0))
                        m_toFrequency = value;
                }});
    // A frequency is above 0: anything else shows the value in use again.
    NumberRule from{DBL_MIN, DBL_MAX, "%.3f", [this] { return m_fromFrequency; },
                    [this](double value) {
                        SetFrom(value);
                        ApplyPercent(m_percent);
                    }};
    from.refuseOutside = true;
    LinkNumber(m_fromFrequencyEdit, std::move(from));
    // The pitch edits take 0 .. 11, and the value is truncated to a class.
    LinkNumber(m_fromPitchEdit, {0, kPitchClasses - 1, "%d", [this] { return m_fromClass; },
                                 [this](double value) { OnFromClass(static_cast<int>(value)); }});
    LinkNumber(m_toPitchEdit,
               {0, kPitchClasses - 1, "%d", [this] { return m_toClass; },
                [this](double value) { OnToClass(static_cast<int>(value), false); }});
}

void SDlgChangePitch::OnInitDialog() {
    m_fromPitchCombo = Find<SComboBox>(L"from_pitch_combo");
    m_toPitchCombo = Find<SComboBox>(L"to_pitch_combo");
    m_fromPitchEdit = Find<SEdit>(L"from_pitch_edit");
    m_toPitchEdit = Find<SEdit>(L"to_pitch_edit");
    m_fromFrequencyEdit = Find<SEdit>(L"from_frequency");
    m_toFrequencyEdit = Find<SEdit>(L"to_frequency");
    m_semitonesEdit = Find<SEdit>(L"semitones_change");
    m_percentSlider = Find<SSliderBar>(L"percent_change");
    m_percentEdit = Find<SEdit>(L"percent_change_edit");
    // The change itself is what the user most likely types.
    SetFirstField(L"semitones_change");
    // Writes every field once, from the state the constructor derived, before any handler is
    // attached.
    Refresh(nullptr);
    if (SEdit* origin = Find<SEdit>(L"origin_frequency")) {
        SStringW name = m_fromPitchCombo ? m_fromPitchCombo->GetLBText(m_fromClass) : SStringW();
        char tail[64];
        // The origin label joins the start class's name from the combo, the start octave and the
        // analysed frequency; later edits of the start do not change that frequency.
        std::snprintf(tail, sizeof tail, "%d（%.3fHz）", m_fromOctave, m_startFrequency);
        origin->SetWindowText(name + Utf8ToWide(tail));
    }

    OnSliderPos(m_percentSlider, [this](int pos) {
        // The slider's integer position is taken as the percent.
        ApplyPercent(pos);
        Refresh(m_percentSlider);
    });
    LinkNumbers();
    OnListChoice(m_fromPitchCombo, [this](int index) {
        // A negative index changes nothing.
        if (index < 0)
            return;
        OnFromClass(index);
        Refresh(m_fromPitchCombo);
    });
    OnListChoice(m_toPitchCombo, [this](int index) {
        if (index < 0)
            return;
        OnToClass(index, true);
        Refresh(m_toPitchCombo);
    });
}
