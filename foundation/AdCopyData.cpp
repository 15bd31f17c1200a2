#include "foundation/AdCopyData.h"

COPYDATASTRUCT FillAdCopyData(const AdCopyData* record) {
    return COPYDATASTRUCT{0, kAdCopyDataBytes, record};
}

bool SendAdCopyData(HWND window, const AdCopyData* record) {
    if (!window || !record)
        return false;
    // The header lives on this stack until the send has been handled.
    COPYDATASTRUCT header = FillAdCopyData(record);
    return SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&header)) != 0;
}
