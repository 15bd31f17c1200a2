#pragma once
// Volume change: scales the selection by a fixed 8-bit fixed-point gain.
#include "engine/actions/CEditAction.h"

class CActionChangeSound : public CEditAction {
public:
    int Do() override;

    int gain = 256; // 256 = x1.0; the volume dialog's percent p gives VolumeGainQ8(p)
};
