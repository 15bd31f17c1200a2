#pragma once
// The process-wide theme name; "default" unless changed.
#include "foundation/SString.h"

SStringW GetThemeName();
void SetThemeName(const SStringW& name);
