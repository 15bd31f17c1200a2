#pragma once
// Replaces the selection with the copied clip, which becomes the selection.
#include "engine/actions/IAction.h"

#include <string>

class CActionPaste : public IAction {
public:
    int Do() override;

    std::wstring clipPath;
};
