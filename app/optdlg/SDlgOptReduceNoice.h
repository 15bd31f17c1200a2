#pragma once
// The two-step noise reduction: writes noise gain, frequency smoothing and
// sensitivity into the caller's settings and ends with 1 (capture a noise
// profile), 2 (reduce noise; offered only once a profile exists) or 0.
#include "app/optdlg/SDlgOption.h"

struct NoiseReductionSettings;

class SDlgOptReduceNoice : public SDlgOption {
public:
    static constexpr int kCaptureCode = 1;
    static constexpr int kReduceCode = 2;

    // settings: not owned, outlives the dialog; its do-profile flag tells whether
    // a profile exists. The profile text names the captured profile's range.
    SDlgOptReduceNoice(NoiseReductionSettings* settings, const SStringW& profileText);

protected:
    void OnInitDialog() override;

private:
    // A slider and its edit; the edit shows the position times the step.
    void Link(const SStringW& sliderName, const SStringW& editName, double step,
              const char* format);
    // Each edit's number, or its slider's value when it holds none.
    void StoreValues();

    NoiseReductionSettings* m_settings; // not owned
    SStringW m_profileText;
};
