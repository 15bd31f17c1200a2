// A program that really crashes, for the tests of the crash capture and the
// crash report: crashcapture_child <mode> <output file> [settings file].
//   record             an observer writes the record and the text, then a write
//                      to a PROT_NONE page
//   abort              the same observer, then abort()
//   stopped            the same observer, the capture switched off, then the write
//   crashing-observer  an observer that itself writes to a PROT_NONE page
//   worker-overflow    the recording observer, then a thread the program starts
//                      overflows its stack
//   two-workers        the recording observer, then two threads the program
//                      starts write to a PROT_NONE page together
//   upload             start-up's capture with the upload observer; system boxes
//                      go to the output file; the settings provider reads the file
#include "foundation/TextConvert.h"
#include "online/CSettingsProvider.h"
#include "online/crash/CCatchHelperDll.h"
#include "online/crash/CCrashCapture.h"
#include "online/http/threadtask.h"
#include "platform/sysbox/SystemBox.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {

std::string g_output;

__attribute__((noinline)) void WriteToProtectedPageForCrashTest() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    asm volatile("" ::: "memory"); // no tail call: the frame stays on the stack
}

volatile bool g_keepRecursing = true;

__attribute__((noinline)) int OverflowStackForCrashTest(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (!g_keepRecursing)
        return frame[0];
    return OverflowStackForCrashTest(depth + 1) + frame[0]; // no tail call
}

void Append(const std::string& text) {
    std::ofstream(g_output, std::ios::app) << text;
}

class CRecordingObserver : public CDumpCatchObserverBase {
public:
    int OnDumpCatch(EXCEPTION_POINTERS* pointers, const char* text) override {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        Append("code=" + std::to_string(record.ExceptionCode) +
               " parameters=" + std::to_string(record.NumberParameters) +
               " write=" + std::to_string(record.ExceptionInformation[0]) + "\n" + text);
        return 1;
    }
};

class CCrashingObserver : public CDumpCatchObserverBase {
public:
    int OnDumpCatch(EXCEPTION_POINTERS*, const char*) override {
        Append("observer called\n");
        WriteToProtectedPageForCrashTest();
        return 1;
    }
};

enum class ECrash { Write, Abort, WorkerOverflow, TwoWorkers };

constexpr int kFaultingWorkers = 2;
std::atomic<int> g_workersReady{0};

// The workers fault as close together as threads can.
bool FaultWithTheOtherWorkers() {
    g_workersReady.fetch_add(1);
    while (g_workersReady.load() < kFaultingWorkers)
        std::this_thread::yield();
    WriteToProtectedPageForCrashTest();
    return true;
}

int RunOnWorkers(int count, const std::function<bool()>& task) {
    std::vector<threadtask<bool>> workers(count);
    for (threadtask<bool>& worker : workers) {
        worker.settask(task);
        if (!worker.start())
            return 2;
    }
    for (threadtask<bool>& worker : workers)
        worker.join();
    return 0;
}

int RunWithObserver(CDumpCatchObserverBase& observer, bool stop, ECrash crash) {
    CCatchHelperDll loader;
    if (!loader.Load())
        return 2;
    loader.GetInterface()->GetRegistry()->AddObserver(&observer);
    if (stop)
        loader.GetInterface()->StopCapture();
    if (crash == ECrash::Abort)
        std::abort();
    if (crash == ECrash::WorkerOverflow)
        return RunOnWorkers(1, [] { return OverflowStackForCrashTest(0) != 0; });
    if (crash == ECrash::TwoWorkers)
        return RunOnWorkers(kFaultingWorkers, FaultWithTheOtherWorkers);
    WriteToProtectedPageForCrashTest();
    return 0;
}

int RunUpload(const char* settingsFile) {
    CSettingsProvider::SetIniPathForTests(Utf8ToWide(settingsFile));
    SetSystemBoxForTests([](const std::wstring& title, const std::wstring& text) {
        Append(WideToUtf8(title) + "|" + WideToUtf8(text) + "\n");
    });
    // Generous for a loaded machine; the silent server waits out the transfer time-out.
    constexpr int kConnectTimeoutMs = 10000;
    constexpr int kTransferTimeoutMs = 15000;
    CCrashCapture capture(L"", kConnectTimeoutMs, kTransferTimeoutMs);
    if (!capture.Start())
        return 2;
    WriteToProtectedPageForCrashTest();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    std::string mode = argv[1];
    g_output = argv[2];
    CRecordingObserver recorder;
    CCrashingObserver crashing;
    if (mode == "record" || mode == "stopped")
        return RunWithObserver(recorder, mode == "stopped", ECrash::Write);
    if (mode == "abort")
        return RunWithObserver(recorder, false, ECrash::Abort);
    if (mode == "worker-overflow")
        return RunWithObserver(recorder, false, ECrash::WorkerOverflow);
    if (mode == "two-workers")
        return RunWithObserver(recorder, false, ECrash::TwoWorkers);
    if (mode == "crashing-observer")
        return RunWithObserver(crashing, false, ECrash::Write);
    if (mode == "upload" && argc > 3)
        return RunUpload(argv[3]);
    return 2;
}
