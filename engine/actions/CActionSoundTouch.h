#pragma once
// Tempo change without pitch change, or pitch change without length change,
// with SoundTouch.
#include "engine/actions/CEditAction.h"

class CActionSoundTouch : public CEditAction {
public:
    enum Mode : int { kTempo = 1, kPitch = 2 };

    int Do() override;

    float tempoChange = 0; // percent, tempo mode
    float pitchChange = 0; // semitones, pitch mode
    int mode = 0;

private:
    // A channel count and a rate the library takes; a refusal keeps its reason.
    bool FitsTheLibrary();
};
