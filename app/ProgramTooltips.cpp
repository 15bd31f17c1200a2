/*
 * Registers a factory that gives each host window its own new SMgrTooltip.
 */
#include "app/ProgramTooltips.h"

#include "kit/program/SDlgShared.h"
#include "view/SMgrTooltip.h"

void InstallProgramTooltips() {
    SetProgramTooltipFactory([](SHostWnd&) { return std::make_unique<SMgrTooltip>(); });
}
