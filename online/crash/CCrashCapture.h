#pragma once
// Start-up's crash capture for the whole run: loads the component and, when a
// manager was obtained, registers the upload observer with it. Destroying it
// switches the capture off before the observer goes.
#include "online/crash/CBLLDumpCatchUpload.h"
#include "online/crash/CCatchHelperDll.h"

#include <string>

class CCrashCapture {
public:
    // programFolder as for CCatchHelperDll; the time-outs as for CBLLDumpCatchUpload.
    explicit CCrashCapture(std::wstring programFolder = L"",
                           int connectTimeoutMs = CBLLDumpCatchUpload::kConnectTimeoutMs,
                           int transferTimeoutMs = CBLLDumpCatchUpload::kTransferTimeoutMs);

    // Loads the component (a failure shows its box) and registers the observer;
    // false when the run goes on without crash capture.
    bool Start();

private:
    // Declared first, so it is destroyed after the loader switched the capture off.
    CBLLDumpCatchUpload m_upload;
    CCatchHelperDll m_loader;
};
