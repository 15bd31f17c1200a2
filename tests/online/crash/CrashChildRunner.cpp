#include "CrashChildRunner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto kChildLimit = std::chrono::seconds(180);
constexpr const char* kChildSanitizerOptions =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
    "handle_abort=0:detect_leaks=0:use_sigaltstack=0";

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0)
            env.emplace_back(*entry);
    }
    env.emplace_back(kChildSanitizerOptions);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

SChildEnd RunCrashChild(const std::vector<std::string>& args) {
    const char* folder = std::getenv("TME_PROGRAM_DIR");
    EXPECT_NE(folder, nullptr);
    std::vector<std::string> argv{std::string(folder ? folder : ".") + "/crashcapture_child"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = ChildEnvironment();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, Pointers(argv).data(),
                              Pointers(env).data());
    EXPECT_EQ(spawned, 0) << argv[0];
    if (spawned != 0)
        return {};
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the crash test program hung";
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    SChildEnd end;
    end.signalled = WIFSIGNALED(status);
    end.signal = end.signalled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}
