/*
 * Joins the signal side to the observers. Start installs the handlers, then launches the reporter
 * thread. That thread waits for each recorded crash, turns it into an EXCEPTION_RECORD and CONTEXT
 * for the registry's OnException, then releases the crashing thread with ReportDone. StopCapture
 * restores the handlers, wakes the thread with a stop byte and joins it, all under m_stateMutex.
 */
#include "components/crashcapture/CCrashCaptureMgr.h"

#include "components/crashcapture/CrashSignals.h"
#include "platform/threads/ThreadSignalStack.h"

#include <csignal>
#include <system_error>

namespace crashcapture {
namespace {

// The record of a crash, in the shape the observers expect.
EXCEPTION_RECORD MakeRecord(const SCrashRecord& crash) {
    EXCEPTION_RECORD record;
    record.ExceptionCode = static_cast<uint32_t>(crash.signal);
    record.ExceptionFlags = static_cast<uint32_t>(crash.code);
    record.ExceptionAddress = crash.programCounter;
    if (!crash.fault)
        return record;
    // Access faults put 1 for a write or 0 for a read first, then the access address; other faults
    // carry the address alone.
    if (crash.signal == SIGSEGV || crash.signal == SIGBUS)
        record.ExceptionInformation[record.NumberParameters++] = crash.write ? 1 : 0;
    record.ExceptionInformation[record.NumberParameters++] =
        reinterpret_cast<uintptr_t>(crash.accessAddress);
    return record;
}

} // namespace

bool CCrashCaptureMgr::Start() {
    std::lock_guard lock(m_stateMutex);
    if (m_reporter.joinable())
        return true;
    if (!InstallCrashHandlers())
        return false;
    try {
        m_reporter = std::thread(&CCrashCaptureMgr::ReportCrashes, this);
    } catch (const std::system_error&) {
        // The handlers come off again, so a false Start leaves none installed.
        RestoreCrashHandlers();
        return false;
    }
    return true;
}

void CCrashCaptureMgr::StopCapture() {
    std::lock_guard lock(m_stateMutex);
    if (!m_reporter.joinable())
        return;
    RestoreCrashHandlers();
    WakeToStop();
    m_reporter.join();
}

void CCrashCaptureMgr::ReportCrashes() {
    InstallThreadSignalStack();
    SetReporterThread();
    while (WaitForCrash()) {
        const SCrashRecord& crash = RecordedCrash();
        EXCEPTION_RECORD record = MakeRecord(crash);
        CONTEXT context;
        context.Frames = crash.frames;
        context.FrameCount = crash.frameCount;
        EXCEPTION_POINTERS pointers{&record, &context};
        m_registry.OnException(&pointers);
        ReportDone();
    }
}

} // namespace crashcapture
