// A stand-in component whose export gives no manager, for the loader's tests.
#include "online/crash/DumpCatchInterface.h"

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr*
getBLLDumpCatchMgrExportInterface() {
    return nullptr;
}
