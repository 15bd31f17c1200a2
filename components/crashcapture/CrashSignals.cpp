#include "components/crashcapture/CrashSignals.h"

#include "platform/threads/ThreadSignalStack.h"

#include <atomic>
#include <boost/stacktrace/safe_dump_to.hpp>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace crashcapture {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr char kCrashByte = 'c';
constexpr char kStopByte = 's';
// Page-fault error code bit for a write access.
constexpr long kPageFaultWrite = 0x2;

struct sigaction g_previous[kSignalCount];
int g_wakePipe[2] = {-1, -1};
int g_donePipe[2] = {-1, -1};
SCrashRecord g_record;
std::atomic<long> g_crashingThread{0};
std::atomic<long> g_reporterThread{0};

long CurrentThreadId() {
    return syscall(SYS_gettid);
}

void ReRaise(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Blocked inside the handler: delivered, with the default action, on return.
    raise(signal);
}

void RecordCrash(int signal, const siginfo_t* info, const ucontext_t* context) {
    g_record.signal = signal;
    g_record.code = info ? info->si_code : 0;
    // A sent signal's info holds the sender in place of an address.
    g_record.fault = info && info->si_code > 0;
    g_record.accessAddress = g_record.fault ? info->si_addr : nullptr;
#if defined(__x86_64__)
    if (context) {
        g_record.programCounter = reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
        g_record.write = (context->uc_mcontext.gregs[REG_ERR] & kPageFaultWrite) != 0;
    }
#else
    (void)context;
#endif
    size_t count = boost::stacktrace::safe_dump_to(0, g_record.frames, sizeof g_record.frames);
    // Start at the faulting frame: drop the handler's own frames.
    size_t first = 0;
    while (first < count && g_record.frames[first] != g_record.programCounter)
        ++first;
    if (first == count) {
        g_record.frames[0] = g_record.programCounter;
        g_record.frameCount = 1;
        return;
    }
    for (size_t i = first; i < count; ++i)
        g_record.frames[i - first] = g_record.frames[i];
    g_record.frameCount = count - first;
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void WaitForReport() {
    long deadline = NowMs() + kReportLimitMs;
    pollfd done{g_donePipe[0], POLLIN, 0};
    for (long left = kReportLimitMs; left > 0; left = deadline - NowMs()) {
        int ready = poll(&done, 1, static_cast<int>(left));
        if (ready != 0 && !(ready < 0 && errno == EINTR))
            return;
    }
}

void OnCrashSignal(int signal, siginfo_t* info, void* context) {
    int savedErrno = errno;
    const long thread = CurrentThreadId();
    const bool reporter = thread == g_reporterThread.load();
    long first = 0;
    if (reporter || !g_crashingThread.compare_exchange_strong(first, thread)) {
        // One report per process. Another thread's crash waits for that report,
        // since ending the process now would cut it short; a crash of the
        // reporter, or inside this thread's own handler, ends it at once.
        if (!reporter && first != thread)
            WaitForReport();
        ReRaise(signal);
        return;
    }
    RecordCrash(signal, info, static_cast<const ucontext_t*>(context));
    // The record is read by the reporter after the pipe wakes it.
    std::atomic_thread_fence(std::memory_order_release);
    if (write(g_wakePipe[1], &kCrashByte, 1) == 1)
        WaitForReport();
    ReRaise(signal);
    errno = savedErrno;
}

bool OpenPipe(int (&ends)[2]) {
    return pipe2(ends, O_CLOEXEC) == 0;
}

void ClosePipe(int (&ends)[2]) {
    for (int& end : ends) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

} // namespace

bool InstallCrashHandlers() {
    // The pipes stay for the life of the process, across a stop and a restart.
    if (g_wakePipe[0] < 0 && !(OpenPipe(g_wakePipe) && OpenPipe(g_donePipe))) {
        ClosePipe(g_wakePipe);
        ClosePipe(g_donePipe);
        return false;
    }
    InstallThreadSignalStack();
    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            while (i-- > 0)
                sigaction(kSignals[i], &g_previous[i], nullptr);
            return false;
        }
    }
    return true;
}

void RestoreCrashHandlers() {
    for (size_t i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool WaitForCrash() {
    for (;;) {
        char byte = 0;
        ssize_t got = read(g_wakePipe[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        std::atomic_thread_fence(std::memory_order_acquire);
        return got == 1 && byte == kCrashByte;
    }
}

const SCrashRecord& RecordedCrash() {
    return g_record;
}

void ReportDone() {
    const char byte = 'd';
    [[maybe_unused]] ssize_t written = write(g_donePipe[1], &byte, 1);
}

void WakeToStop() {
    [[maybe_unused]] ssize_t written = write(g_wakePipe[1], &kStopByte, 1);
}

void SetReporterThread() {
    g_reporterThread.store(CurrentThreadId());
}

} // namespace crashcapture
