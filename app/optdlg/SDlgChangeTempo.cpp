/*
 * Builds the tempo dialog around one stored percent. The target tempo and target length are
 * computed from it (BpmAt, LengthAt) and from the source tempo and length; the source length comes
 * from the document's selection. Typing a target solves back for the percent through
 * SetPercentFromTarget, which holds the percent to -95 .. 500 and moves the slider. Each handler
 * then refreshes the views it did not write itself.
 */
#include "app/optdlg/SDlgChangeTempo.h"

#include "app/optdlg/OptionText.h"
#include "engine/document/CWaveDoc.h"
#include "kit/program/ResourceNames.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

namespace {
constexpr double kMinPercent = -95.0, kMaxPercent = 500.0;
} // namespace

SDlgChangeTempo::SDlgChangeTempo(const CWaveDoc& doc) : SDlgOption(R::LAYOUT::XML_TEMPO) {
    const std::int64_t a = doc.GetSelStart(), b = doc.GetSelEnd();
    const int rate = doc.File().GetRate();
    if (rate > 0)
        m_fromLength = double(std::max(a, b) - std::min(a, b) + 1) / rate;
    m_toLength = m_fromLength;
}

double SDlgChangeTempo::BpmAt(double percent) const {
    // Tempo grows with the percent: 120 bpm at +50% gives (50 + 100) * 120 / 100 = 180.
    return (percent + 100) * m_fromBpm / 100;
}

double SDlgChangeTempo::LengthAt(double percent) const {
    // Length shrinks as the percent grows: 10 s at +100% gives 10 * 100 / 200 = 5 s. At the lowest
    // percent, -95, the divisor is 5.
    return m_fromLength * 100 / (percent + 100);
}

double SDlgChangeTempo::ToBpm() const {
    return BpmAt(m_percent);
}

double SDlgChangeTempo::ToLength() const {
    return LengthAt(m_percent);
}

std::pair<double, double> SDlgChangeTempo::RangeOf(TargetAt at) const {
    // Evaluates the target at both percent limits and orders the pair, since length falls as the
    // percent rises. For 10 s the range is 10 * 100 / 600 ≈ 1.667 to 10 * 100 / 5 = 200.
    return std::minmax((this->*at)(kMinPercent), (this->*at)(kMaxPercent));
}

void SDlgChangeTempo::RefreshToBpm() {
    m_toBpm = ToBpm();
    Show(m_toBpmEdit, "%.3f", m_toBpm);
}

void SDlgChangeTempo::RefreshToLength() {
    m_toLength = ToLength();
    Show(m_toLengthEdit, "%.3f", m_toLength);
}

void SDlgChangeTempo::RefreshPercent() {
    Show(m_percentEdit, "%.3f", m_percent);
}

void SDlgChangeTempo::SetPercentFromTarget(double percent) {
    // A target beyond the reachable range yields the nearest limit percent.
    Limit(percent, kMinPercent, kMaxPercent);
    m_percent = percent;
    RefreshPercent();
    SetSlider(m_slider, percent);
}

void SDlgChangeTempo::OnInitDialog() {
    m_toBpmEdit = Find<SEdit>(L"to_bpm");
    m_fromBpmEdit = Find<SEdit>(L"from_bpm");
    m_toLengthEdit = Find<SEdit>(L"to_length");
    m_percentEdit = Find<SEdit>(L"percent_change_edit");
    m_slider = Find<SSliderBar>(L"percent_change");
    Show(Find<SEdit>(L"from_length"), "%.3f", m_fromLength);
    Show(m_fromBpmEdit, "%.3f", m_fromBpm);
    RefreshToBpm();
    RefreshToLength();
    RefreshPercent();
    // The slider is written last, from the starting percent; the kit fires no position event for
    // this write.
    SetSlider(m_slider, m_percent);

    OnSliderPos(m_slider, [this](int pos) {
        m_percent = pos;
        RefreshPercent();
        RefreshToBpm();
        RefreshToLength();
    });
    OnNumberEdit(m_percentEdit, {kMinPercent, kMaxPercent, "%.3f", [this] { return m_percent; },
                                 [this](double value) {
                                     m_percent = value;
                                     SetSlider(m_slider, value);
                                     RefreshToBpm();
                                     RefreshToLength();
                                 }});
    // The from beats take any number; the targets range as far as the percent does.
    OnNumberEdit(m_fromBpmEdit, {-DBL_MAX, DBL_MAX, "%.3f", [this] { return m_fromBpm; },
                                 [this](double value) {
                                     m_fromBpm = value;
                                     RefreshToBpm();
                                 }});
    OnNumberEdit(m_toBpmEdit, {[this] { return RangeOf(&SDlgChangeTempo::BpmAt); }, "%.3f",
                               [this] { return ToBpm(); },
                               [this](double value) {
                                   // With a source tempo of 0, no percent reaches the typed
                                   // target, so the typed value is not applied.
                                   if (m_fromBpm == 0)
                                       return;
                                   // For example, 120 bpm typed down to 90 gives 90 * 100 / 120 -
                                   // 100 = -25%.
                                   SetPercentFromTarget(value * 100 / m_fromBpm - 100);
                                   RefreshToLength();
                               }});
    OnNumberEdit(m_toLengthEdit, {[this] { return RangeOf(&SDlgChangeTempo::LengthAt); }, "%.3f",
                                  [this] { return ToLength(); },
                                  [this](double value) {
                                      // A zero length would divide by zero, so it keeps the
                                      // current percent; otherwise 10 s typed as 20 s gives 10 *
                                      // 100 / 20 - 100 = -50%.
                                      SetPercentFromTarget(value != 0
                                                               ? m_fromLength * 100 / value - 100
                                                               : m_percent);
                                      RefreshToBpm();
                                  }});
}
