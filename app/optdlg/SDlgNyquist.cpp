/*
 * Sets up the voice-removal dialog. LinkCut pairs each cut slider with its edit and one member, in
 * hertz. The strength slider's position is stored in m_strength, while its edit shows half that
 * position; the edit handlers convert back.
 */
#include "app/optdlg/SDlgNyquist.h"

#include "kit/program/ResourceNames.h"

namespace {
constexpr double kMinCut = 1.0, kMaxCut = 24000.0;
constexpr double kMinStrengthTyped = -100.0, kMaxStrengthTyped = 500.0;
// The strength edit shows half the slider's position.
constexpr double kStrengthPerStep = 0.5;
} // namespace

SDlgNyquist::SDlgNyquist() : SDlgOption(R::LAYOUT::XML_BANZOU) {}

void SDlgNyquist::LinkCut(const SStringW& sliderName, const SStringW& editName, double& cut) {
    SSliderBar* slider = Find<SSliderBar>(sliderName);
    SEdit* edit = Find<SEdit>(editName);
    // The lambdas keep cut by reference; it names a member of this dialog, so it lives as long as
    // the handlers.
    OnSliderPos(slider, [edit, &cut](int pos) {
        cut = pos;
        Show(edit, "%.1f", pos);
    });
    OnNumberEdit(edit, {kMinCut, kMaxCut, "%.1f", [&cut] { return cut; },
                        [slider, &cut](double value) {
                            cut = value;
                            SetSlider(slider, value);
                        }});
}

void SDlgNyquist::OnInitDialog() {
    LinkCut(L"bar_low", L"low_edit", m_lowCut);
    LinkCut(L"bar_high", L"high_edit", m_highCut);
    SSliderBar* slider = Find<SSliderBar>(L"bar_qiangdu");
    SEdit* edit = Find<SEdit>(L"qiangdu_edit");
    OnSliderPos(slider, [this, edit](int pos) {
        m_strength = pos;
        // For example, position 2 shows 1.00 and position 7 shows 3.50.
        Show(edit, "%.2f", pos * kStrengthPerStep);
    });
    OnNumberEdit(edit, {kMinStrengthTyped, kMaxStrengthTyped, "%.1f",
                        [this] { return m_strength * kStrengthPerStep; },
                        [this, slider](double value) {
                            // A typed 1.25 stores 2.5 steps; the slider takes the truncated 2, and
                            // m_strength keeps 2.5.
                            m_strength = value / kStrengthPerStep;
                            SetSlider(slider, m_strength);
                        }});
}
