// The component's only export.
#include "components/crashcapture/CCrashCaptureMgr.h"

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr*
getBLLDumpCatchMgrExportInterface() {
    // Lives as long as the process: the handlers may report at any time.
    static crashcapture::CCrashCaptureMgr* manager = [] {
        auto* created = new crashcapture::CCrashCaptureMgr;
        if (created->Start())
            return created;
        delete created;
        return static_cast<crashcapture::CCrashCaptureMgr*>(nullptr);
    }();
    return manager;
}
