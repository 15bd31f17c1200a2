#pragma once
// The component's manager: the signal handlers, the reporter thread that
// symbolises a recorded crash and calls the observers, and the registry.
#include "online/crash/CDumpCatchNotifyEx.h"

#include <mutex>
#include <thread>

namespace crashcapture {

class CCrashCaptureMgr final : public IBLLDumpCatchMgr {
public:
    CCrashCaptureMgr() = default;
    CCrashCaptureMgr(const CCrashCaptureMgr&) = delete;
    CCrashCaptureMgr& operator=(const CCrashCaptureMgr&) = delete;

    // Installs the handlers and starts the reporter thread unless they run;
    // false when either fails.
    bool Start();
    CDumpCatchNotifyExInterface* GetRegistry() override { return &m_registry; }
    void StopCapture() override;

private:
    void ReportCrashes();

    CDumpCatchNotifyEx m_registry;
    std::mutex m_stateMutex;
    std::thread m_reporter; // guarded by m_stateMutex
};

} // namespace crashcapture
