/*
 * Finds the crash test program through the TME_PROGRAM_DIR variable, falling back to the current
 * folder if it is unset. It passes the caller's arguments after the program path and waits up to
 * three minutes for the program to end. The wait status then becomes an SChildEnd.
 */
#include "CrashChildRunner.h"

#include "foundation/ChildProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr auto kChildLimit = std::chrono::seconds(180);
// Replaces the test's own sanitizer options: the child's crash handler must see
// the signals first.
constexpr const char* kChildSanitizerOptions =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
    "handle_abort=0:detect_leaks=0:use_sigaltstack=0";

} // namespace

SChildEnd RunCrashChild(const std::vector<std::string>& args) {
    const char* folder = std::getenv("TME_PROGRAM_DIR");
    EXPECT_NE(folder, nullptr);
    std::vector<std::string> argv{std::string(folder ? folder : ".") + "/crashcapture_child"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = SpawnProgram(argv, {kChildSanitizerOptions});
    EXPECT_GT(pid, 0) << argv[0];
    // On a failed spawn or a hang the default SChildEnd comes back: not signalled, signal 0, exit
    // code -1.
    if (pid <= 0)
        return {};
    int status = 0;
    // A false return is taken as a hang, so the child is killed before the test goes on.
    if (!WaitStatus(pid, kChildLimit, status)) {
        ADD_FAILURE() << "the crash test program hung";
        KillProcess(pid);
        return {};
    }
    SChildEnd end;
    end.signalled = WIFSIGNALED(status);
    end.signal = end.signalled ? WTERMSIG(status) : 0;
    // A signalled child keeps exit code -1, and a child that exits normally keeps signal 0.
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}
