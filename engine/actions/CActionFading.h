#pragma once
// Linear fade in or fade out over the selection, written straight into the result.
#include "engine/actions/CEditAction.h"

class CActionFading : public CEditAction {
public:
    int Do() override;

    bool fadeIn = true; // false: fade out
};
