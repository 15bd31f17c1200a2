#pragma once
// Removes the selection from the audio and makes it the copied clip.
#include "engine/actions/IAction.h"

#include <string>

class CActionCut : public IAction {
public:
    int Do() override;

    std::wstring clipPath;
};
