/*
 * Sets up the noise-reduction dialog: three slider-and-edit pairs linked by Link, and two buttons
 * that copy the values into the caller's settings before ending with the capture or reduce code.
 * StoreValues reads each edit again, and falls back to its slider's value when the edit holds no
 * number. Without settings, or with the do-profile flag set, the reduce button is disabled.
 * Otherwise the profile text is shown and the capture button is relabelled.
 */
#include "app/optdlg/SDlgOptReduceNoice.h"

#include "app/optdlg/OptionText.h"
#include "engine/effects/NoiseReductionSettings.h"
#include "kit/program/ResourceNames.h"

#include <cmath>
#include <memory>

namespace {
constexpr double kSensitivityStep = 0.5;

// The value an edit stands for: its number, or its slider's when it holds none.
double ValueOf(SEdit* edit, SSliderBar* slider, double step) {
    double value = 0;
    if (edit && ReadNumber(edit->GetWindowText(), value))
        return value;
    // For example, an empty sensitivity edit with its slider at 12 gives 12 * 0.5 = 6; with
    // neither control found the value is 0.
    return slider ? slider->GetValue() * step : 0.0;
}
} // namespace

SDlgOptReduceNoice::SDlgOptReduceNoice(NoiseReductionSettings* settings,
                                       const SStringW& profileText)
    : SDlgOption(R::LAYOUT::XML_JZ), m_settings(settings), m_profileText(profileText) {}

void SDlgOptReduceNoice::Link(const SStringW& sliderName, const SStringW& editName, double step,
                              const char* format) {
    SSliderBar* slider = Find<SSliderBar>(sliderName);
    SEdit* edit = Find<SEdit>(editName);
    // Without a slider there is no range to read, so the edit gets no handlers either.
    if (!slider)
        return;
    int low = 0, high = 0;
    slider->GetRange(low, high);
    // The value the edit stands for, shared by the slider's and the edit's handlers.
    auto value = std::make_shared<double>(ValueOf(edit, slider, step));
    OnSliderPos(slider, [edit, step, format, value](int pos) {
        *value = pos * step;
        Show(edit, format, *value);
    });
    // The range comes from the slider: positions 0 .. 48 at step 0.5 allow 0 .. 24, with the top
    // truncated.
    NumberRule rule{low * step, std::trunc(high * step), format, [value] { return *value; },
                    [slider, step, value](double typed) {
                        *value = typed;
                        // Dividing by the step turns a typed value back into a position: 6.5 at
                        // step 0.5 is position 13.
                        SetSlider(slider, typed / step);
                    }};
    rule.none = 0.0; // a text without a number counts as 0
    OnNumberEdit(edit, std::move(rule));
}

void SDlgOptReduceNoice::OnInitDialog() {
    Link(L"NoiseGain_slider", L"NoiseGain_edit", 1.0, "%d");
    Link(L"FreqSmoothing_slider", L"FreqSmoothing_edit", 1.0, "%d");
    Link(L"Sensitivity_slider", L"Sensitivity_edit", kSensitivityStep, "%.2f");
    OnClick(L"btn_GetPro", [this] {
        // Before a button handler runs, the base has already settled any typed edit, so
        // StoreValues reads the values the edits show.
        StoreValues();
        EndDialog(kCaptureCode);
    });
    OnClick(L"btn_Reduce", [this] {
        StoreValues();
        EndDialog(kReduceCode);
    });
    // Returning here means the profile text and the relabelled button appear only when settings
    // exist and the do-profile flag is clear.
    if (!m_settings || m_settings->doProfile) {
        if (SWindow* reduce = FindChildByName(L"btn_Reduce"))
            reduce->EnableWindow(false);
        return;
    }
    if (SWindow* time = FindChildByName(L"time_txt")) {
        time->SetWindowText(m_profileText);
        time->SetVisible(true);
    }
    if (SWindow* capture = FindChildByName(L"btn_GetPro"))
        capture->SetWindowText(TextTr(L"Reacquire Noise Profile"));
}

void SDlgOptReduceNoice::StoreValues() {
    if (!m_settings)
        return;
    m_settings->noiseGain =
        ValueOf(Find<SEdit>(L"NoiseGain_edit"), Find<SSliderBar>(L"NoiseGain_slider"), 1.0);
    m_settings->freqSmoothingBands =
        ValueOf(Find<SEdit>(L"FreqSmoothing_edit"), Find<SSliderBar>(L"FreqSmoothing_slider"), 1.0);
    m_settings->sensitivity = ValueOf(Find<SEdit>(L"Sensitivity_edit"),
                                      Find<SSliderBar>(L"Sensitivity_slider"), kSensitivityStep);
}
