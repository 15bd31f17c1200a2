#pragma once
// The interface between the program and the crash-capture component
// (components/crashcapture). Both sides are built from this header; the
// component is loaded with dlopen and reached only through these classes.
#include <cstddef>
#include <cstdint>

// What the component knows of a crash, in the shape the observers expect:
// code = the signal number (SIGSEGV 11, SIGBUS 7, SIGILL 4, SIGFPE 8, SIGABRT 6),
// flags = the signal's si_code, address = the program counter at the fault.
// For SIGSEGV and SIGBUS, parameter 0 is 1 for a write and 0 for a read, and
// parameter 1 the address that was accessed (si_addr); for SIGILL and SIGFPE,
// parameter 0 is si_addr; a signal sent by kill, raise or abort has none.
struct EXCEPTION_RECORD {
    static constexpr unsigned kMaxParameters = 15;
    uint32_t ExceptionCode = 0;
    uint32_t ExceptionFlags = 0;
    EXCEPTION_RECORD* ExceptionRecord = nullptr; // a nested record; always null here
    void* ExceptionAddress = nullptr;
    uint32_t NumberParameters = 0;
    uintptr_t ExceptionInformation[kMaxParameters] = {};
};

// The crashing thread's call stack as raw return addresses, innermost first,
// taken inside the signal handler. The first frame is the faulting instruction.
struct CONTEXT {
    const void* const* Frames = nullptr;
    size_t FrameCount = 0;
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    CONTEXT* ContextRecord = nullptr;
};

// Called by the component on the crash reporter's thread, never inside the
// signal handler; the crashing thread waits meanwhile. text is the report
// (UTF-8, zero-terminated). The answer is ignored.
class CDumpCatchObserverBase {
public:
    virtual int OnDumpCatch(EXCEPTION_POINTERS* pointers, const char* text) = 0;

protected:
    ~CDumpCatchObserverBase() = default;
};

// The observer registry. An observer must outlive the capture it is added to:
// stop the capture (IBLLDumpCatchMgr::StopCapture) before it is destroyed.
class CDumpCatchNotifyExInterface {
public:
    // Adds observer unless it is already held; null is ignored.
    virtual void AddObserver(CDumpCatchObserverBase* observer) = 0;

protected:
    ~CDumpCatchNotifyExInterface() = default;
};

// The component's manager: one per process, living until the process ends.
class IBLLDumpCatchMgr {
public:
    virtual CDumpCatchNotifyExInterface* GetRegistry() = 0;
    // Puts back the signal actions that were there before the capture and ends
    // its reporter thread. Observers are not called afterwards. Idempotent.
    virtual void StopCapture() = 0;

protected:
    ~IBLLDumpCatchMgr() = default;
};

// The component's one export: installs the capture unless it runs (again
// after StopCapture) and returns the manager, or null when the capture cannot
// be installed.
constexpr const char* kDumpCatchExportName = "getBLLDumpCatchMgrExportInterface";
using GetDumpCatchMgrFunc = IBLLDumpCatchMgr* (*)();
