#pragma once
// Speed change like a turntable: the selection is resampled by a ratio with
// libsoxr, so length and pitch change together.
#include "engine/actions/CEditAction.h"
#include "engine/actions/CSoxrResampler.h"

class CActionChangeSpeed : public CEditAction {
public:
    int Do() override;

    // Output frames per input frame: speed change p % gives 100 / (p + 100).
    float ratio = 1.0f;

private:
    CSoxrResampler m_resampler;
};
