#include "engine/actions/CStateMessage.h"

#include "foundation/CTaskPool.h"

void DisposeStateMessage(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<CStateMessage*>(lParam);
}

bool PostStateMessage(HWND window, int kind, CStateMessage* record) {
    // The result is a job's last act: once it is handled, the job is over.
    CTaskPool::ResultHandedOver();
    if (PostMessage(window, UM_TASK_RESULT, static_cast<WPARAM>(kind),
                    reinterpret_cast<LPARAM>(record), &DisposeStateMessage))
        return true;
    delete record;
    return false;
}
