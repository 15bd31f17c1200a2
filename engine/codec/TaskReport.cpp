/*
 * Posts progress percents and task results to a window; a result record travels as a heap pointer
 * in lParam and is deleted here when posting fails.
 */
#include "engine/codec/TaskReport.h"

#include "engine/codec/IProgressHandler.h"

namespace {

void DeleteRecord(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<CStateMessage*>(lParam);
}

} // namespace

void PostProgress(HWND window, uint64_t done, uint64_t total) {
    if (IsWindow(window))
        PostMessage(window, UM_PROGRESS, 0, ProgressPercent(done, total));
}

void PostTaskResult(HWND window, int kind, CStateMessage* record) {
    const auto lParam = reinterpret_cast<LPARAM>(record);
    if (!IsWindow(window) ||
        !PostMessage(window, UM_TASK_RESULT, WPARAM(kind), lParam, &DeleteRecord))
        delete record;
}
