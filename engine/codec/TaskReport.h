#pragma once
// How the import and export jobs report to the main window.
#include "engine/actions/CStateMessage.h"

#include <cstdint>

// UM_PROGRESS with the whole percent of done in total, when the window exists.
void PostProgress(HWND window, uint64_t done, uint64_t total);
// UM_TASK_RESULT of the given kind; the record is freed here when the window is
// gone, and by the message layer when it goes before reading it.
void PostTaskResult(HWND window, int kind, CStateMessage* record);
