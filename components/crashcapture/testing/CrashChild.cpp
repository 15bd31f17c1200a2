// A program that really crashes, for the tests of the crash capture and the
// crash report: crashcapture_child <mode> <output file>.
//   record             an observer writes the record and the text, then a write
//                      to a PROT_NONE page
//   abort              the same observer, then abort()
//   stopped            the same observer, the capture switched off, then the write
//   crashing-observer  an observer that itself writes to a PROT_NONE page
#include "online/crash/CCatchHelperDll.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/mman.h>

namespace {

std::string g_output;

__attribute__((noinline)) void WriteToProtectedPageForCrashTest() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    asm volatile("" ::: "memory"); // no tail call: the frame stays on the stack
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

int RunWithObserver(CDumpCatchObserverBase& observer, bool stop, bool abort) {
    CCatchHelperDll loader;
    if (!loader.Load())
        return 2;
    loader.GetInterface()->GetRegistry()->AddObserver(&observer);
    if (stop)
        loader.GetInterface()->StopCapture();
    if (abort)
        std::abort();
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
    if (mode == "record" || mode == "abort" || mode == "stopped")
        return RunWithObserver(recorder, mode == "stopped", mode == "abort");
    if (mode == "crashing-observer")
        return RunWithObserver(crashing, false, false);
    return 2;
}
