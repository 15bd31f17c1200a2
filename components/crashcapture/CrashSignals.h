#pragma once
// The signal side of the crash capture. The handler does only async-signal-safe
// work: it records the crash into reserved memory, wakes the reporter thread
// through a pipe, waits for it with poll up to kReportLimitMs, then restores
// the default action and re-raises, so the process ends by its signal. A crash
// on another thread meanwhile waits (as long) for that one report, then ends
// the process the same way.
#include "online/crash/DumpCatchInterface.h"

#include <cstddef>

namespace crashcapture {

// How long a crashing thread waits for its report (the upload and its box).
constexpr int kReportLimitMs = 120000;
constexpr size_t kMaxFrames = 128;

// One crash as the handler recorded it.
struct SCrashRecord {
    int signal = 0;
    int code = 0;
    void* programCounter = nullptr;
    bool fault = false;            // raised by the fault itself, not sent by kill or raise
    void* accessAddress = nullptr; // faults only
    bool write = false;
    const void* frames[kMaxFrames] = {};
    size_t frameCount = 0;
};

// Opens the pipes (once), installs the handlers (on an alternate stack for the
// calling thread; every other thread gets its own from InstallThreadSignalStack)
// and keeps the previous actions. False, with no handler
// installed, when a pipe or a handler cannot be set up.
bool InstallCrashHandlers();
// Puts the previous actions back.
void RestoreCrashHandlers();

// Reporter side. WaitForCrash blocks until a crash is recorded (true) or
// WakeToStop was called (false); ReportDone lets the crashing thread go on.
bool WaitForCrash();
const SCrashRecord& RecordedCrash();
void ReportDone();
void WakeToStop();
// Marks the calling thread as the reporter: a crash on it re-raises at once.
void SetReporterThread();

} // namespace crashcapture
