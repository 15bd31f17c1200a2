#pragma once
// The program's UI set up as start-up does: resources, definitions, ids, language.
#include "kit/KitTestApp.h"

void InitProgramUi();
