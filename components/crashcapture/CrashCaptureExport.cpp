// The component's only export.
#include "components/crashcapture/CCrashCaptureMgr.h"

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr*
getBLLDumpCatchMgrExportInterface() {
    // Lives as long as the process: the handlers may report at any time.
    static auto* manager = new crashcapture::CCrashCaptureMgr;
    return manager->Start() ? manager : nullptr;
}
