#pragma once
// Both steps of the noise reduction. The main window keeps one object for its life, so the
// profile captured by one run is there for the runs that reduce.
#include "engine/actions/CEditAction.h"
#include "engine/effects/NoiseReductionSettings.h"

#include <memory>

class CActionNoiseReduction : public CEditAction {
public:
    // Captures a profile (posting it as UM_TASK_RESULT kind 4, no result file) or reduces
    // the selection with the held one. -1 when the held profile does not suit the settings
    // or the audio's rate, or the run failed or was cancelled.
    int Do() override;

    NoiseReductionSettings settings;
    std::shared_ptr<Statistics> profile;

private:
    bool Run(const std::wstring& floatPath, const std::wstring& mergePath);
    bool PostProfile();
};
