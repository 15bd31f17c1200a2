#pragma once
// The program's UI set up in start-up's order: resources, ids, definitions,
// language, then the shared definitions.
#include "kit/KitTestApp.h"

void InitProgramUi();
