#include "engine/actions/CStateMessage.h"

void DisposeStateMessage(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<CStateMessage*>(lParam);
}

bool PostStateMessage(HWND window, int kind, CStateMessage* record) {
    if (PostMessage(window, UM_TASK_RESULT, static_cast<WPARAM>(kind),
                    reinterpret_cast<LPARAM>(record), &DisposeStateMessage))
        return true;
    delete record;
    return false;
}
