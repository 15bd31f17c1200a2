#include "app/optdlg/SDlgChangeTempo.h"

#include "app/optdlg/OptionText.h"
#include "engine/document/CWaveDoc.h"
#include "kit/program/ResourceNames.h"

#include <algorithm>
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

void SDlgChangeTempo::RefreshToBpm() {
    m_toBpm = (m_percent + 100) * m_fromBpm / 100;
    Show(m_toBpmEdit, "%.3f", m_toBpm);
}

void SDlgChangeTempo::RefreshToLength() {
    m_toLength = m_fromLength * 100 / (m_percent + 100);
    Show(m_toLengthEdit, "%.3f", m_toLength);
}

void SDlgChangeTempo::RefreshPercent() {
    Show(m_percentEdit, "%.3f", m_percent);
}

void SDlgChangeTempo::SetPercentFromTarget(double percent) {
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
    SetSlider(m_slider, m_percent);

    OnSliderPos(m_slider, [this](int pos) {
        m_percent = pos;
        RefreshPercent();
        RefreshToBpm();
        RefreshToLength();
    });
    OnEditChange(m_percentEdit, [this] {
        double value = 0;
        if (!Read(m_percentEdit, value))
            return RefreshPercent();
        if (Limit(value, kMinPercent, kMaxPercent))
            Show(m_percentEdit, "%.3f", value);
        m_percent = value;
        SetSlider(m_slider, value);
        RefreshToBpm();
        RefreshToLength();
    });
    OnEditChange(m_fromBpmEdit, [this] {
        double value = 0;
        if (!Read(m_fromBpmEdit, value))
            return Show(m_fromBpmEdit, "%.3f", m_fromBpm);
        m_fromBpm = value;
        RefreshToBpm();
    });
    OnEditChange(m_toBpmEdit, [this] {
        double value = 0;
        if (!Read(m_toBpmEdit, value))
            return Show(m_toBpmEdit, "%.3f", m_toBpm);
        if (m_fromBpm == 0 || value == 0)
            return;
        SetPercentFromTarget(value * 100 / m_fromBpm - 100);
        RefreshToLength();
    });
    OnEditChange(m_toLengthEdit, [this] {
        double value = 0;
        if (!Read(m_toLengthEdit, value))
            return Show(m_toLengthEdit, "%.3f", m_toLength);
        SetPercentFromTarget(value != 0 ? m_fromLength * 100 / value - 100 : m_percent);
        RefreshToBpm();
    });
}
