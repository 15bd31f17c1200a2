#pragma once
// Inserts a length of silence before the selection start.
#include "engine/actions/CEditAction.h"

class CActionInserMute : public CEditAction {
public:
    int Do() override;

    double seconds = 0; // length of the silence
};
