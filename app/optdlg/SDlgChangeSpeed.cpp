/*
 * Keeps three views of one rate change in step: the percent in m_percent, a multiplier derived as
 * percent / 100 + 1, and a from/to record-speed pair. Every path through the slider, the percent
 * edit or the multiplier edit ends in SyncRpmCombos, which selects the pair whose ratio matches
 * the percent, or "Not Available". Choosing in either combo goes the other way through
 * OnRpmChanged, which computes the percent from the two speeds.
 */
#include "app/optdlg/SDlgChangeSpeed.h"

#include "app/optdlg/OptionText.h"
#include "kit/program/ResourceNames.h"

#include <cmath>

namespace {
constexpr double kMinPercent = -90.0, kMaxPercent = 500.0;
constexpr double kMinMultiplier = 0.1, kMaxMultiplier = 6.0;
constexpr int kNotAvailable = 3;

// Changes in hundredths of a percent between two record speeds, with the
// from and to indexes they select.
struct RpmStep {
    long long change;
    int from, to;
};
// For example, 33 1/3 to 45 rpm is 45 / 33.333 = 1.35, a 35% rise, stored as 3500; 45 to 78 is 78
// / 45 = 1.7333, stored as 7333.
constexpr RpmStep kRpmSteps[] = {{3500, 0, 1},  {7333, 1, 2},  {13400, 0, 2},
                                 {-2593, 1, 0}, {-4231, 2, 1}, {-5727, 2, 0}};
} // namespace

SDlgChangeSpeed::SDlgChangeSpeed() : SDlgOption(R::LAYOUT::XML_SPEED) {}

double SDlgChangeSpeed::RpmOfIndex(int index) {
    switch (index) {
    case 1:
        return 45.0;
    case 2:
        return 78.0;
    case kNotAvailable:
        return 0.0;
    default:
        return 100.0 / 3.0;
    }
}

void SDlgChangeSpeed::SyncRpmCombos() {
    if (!m_fromList || !m_toList)
        return;
    // Turns the percent into whole hundredths so it can be compared exactly with kRpmSteps: 35.004
    // gives 3500.4 + 0.5, truncated to 3500.
    const long long k = static_cast<long long>(std::trunc(m_percent * 100 + 0.5));
    // With no change, both lists show the same speed; a from list on "Not Available" falls back to
    // index 0 first.
    if (k == 0) {
        if (m_fromRpm == kNotAvailable)
            m_fromList->SetCurSel(0);
        m_toList->SetCurSel(m_fromList->GetCurSel());
    } else {
        int to = kNotAvailable;
        // When no step matches, the to list shows "Not Available" and the from list keeps its
        // choice.
        for (const RpmStep& step : kRpmSteps)
            if (step.change == k) {
                m_fromList->SetCurSel(step.from);
                to = step.to;
            }
        m_toList->SetCurSel(to);
    }
    m_fromRpm = m_fromList->GetCurSel();
    m_toRpm = m_toList->GetCurSel();
}

void SDlgChangeSpeed::RefreshPercent(const char* format) {
    Show(m_percentEdit, format, m_percent);
}

void SDlgChangeSpeed::RefreshMultiplier() {
    // The multiplier is always derived from the percent, so the two cannot drift apart: -90% gives
    // 0.1 and 500% gives 6.
    m_multiplier = m_percent / 100 + 1;
    Show(m_multiplierEdit, "%.3f", m_multiplier);
}

void SDlgChangeSpeed::SetPercent(double percent) {
    m_percent = percent;
    SetSlider(m_slider, percent);
}

void SDlgChangeSpeed::OnRpmChanged() {
    m_fromRpm = m_fromList->GetCurSel();
    m_toRpm = m_toList->GetCurSel();
    // Without a ratio, the percent, slider and edits stay as they were.
    if (m_fromRpm == kNotAvailable || m_toRpm == kNotAvailable)
        return;
    // For example, from 45 (index 1) to 78 (index 2) gives 78 * 100 / 45 - 100 ≈ 73.33%.
    SetPercent(RpmOfIndex(m_toRpm) * 100 / RpmOfIndex(m_fromRpm) - 100);
    RefreshPercent("%.2f");
    RefreshMultiplier();
}

void SDlgChangeSpeed::OnInitDialog() {
    m_fromList = Find<SComboBox>(L"from_rpm_combo");
    m_toList = Find<SComboBox>(L"to_rpm_combo");
    m_percentEdit = Find<SEdit>(L"percent_edit");
    m_slider = Find<SSliderBar>(L"percent_slider");
    m_multiplierEdit = Find<SEdit>(L"multiplier_edit");
    // SyncRpmCombos reads the starting 0 percent, and RefreshMultiplier sets m_multiplier before
    // the multiplier edit's rule reads it.
    SyncRpmCombos();
    SetPercent(m_percent);
    RefreshMultiplier();
    RefreshPercent("%.2f");

    OnSliderPos(m_slider, [this](int pos) {
        m_percent = pos;
        RefreshPercent("%.2f");
        RefreshMultiplier();
        SyncRpmCombos();
    });
    OnNumberEdit(m_percentEdit, {kMinPercent, kMaxPercent, "%.1f", [this] { return m_percent; },
                                 [this](double value) {
                                     SetPercent(value);
                                     RefreshMultiplier();
                                     SyncRpmCombos();
                                 }});
    OnNumberEdit(m_multiplierEdit, {kMinMultiplier, kMaxMultiplier, "%.3f",
                                    [this] { return m_multiplier; },
                                    [this](double value) {
                                        m_multiplier = value;
                                        // A multiplier of 1.5 gives 50%; the range 0.1 .. 6 maps
                                        // onto -90 .. 500, the percent limits.
                                        SetPercent((value - 1) * 100);
                                        RefreshPercent("%.2f");
                                        SyncRpmCombos();
                                    }});
    OnListChoice(m_fromList, [this](int) { OnRpmChanged(); });
    OnListChoice(m_toList, [this](int) { OnRpmChanged(); });
}
