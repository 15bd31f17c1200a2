#pragma once
// "Trim": keeps only the selection.
#include "engine/actions/IAction.h"

class CActionCutOut : public IAction {
public:
    int Do() override;
};
