#pragma once
// The named-ID table: every control name of the layouts with its fixed id.
#include "kit/SApplication.h"
#include "kit/SNamedID.h"

extern const SNamedID g_namedIds[];
extern const int g_namedIdCount;

// Installs the table into the application with its sorted flag set.
void InstallNamedIds(SApplication& app);
