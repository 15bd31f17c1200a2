#pragma once
// A program run by a test: started with posix_spawn (an argv, never a shell),
// waited for with a time-out, and ended by its own process id.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// The program with its arguments; env entries ("NAME=value") are added to or
// replace the test's own environment. -1 when it cannot be started.
inline pid_t SpawnProgram(const std::vector<std::string>& argv,
                          const std::vector<std::string>& env = {},
                          const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<std::string> entries = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : env)
            replaced = replaced || own.compare(0, name.size(), name) == 0;
        if (!replaced)
            entries.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : entries)
        envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) == 0 ? pid : -1;
}

// Collects the process's wait status; false when it did not end in time (it
// still runs then).
inline bool WaitStatus(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The exit code, or -1 when the process did not end in time or was killed.
inline int WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    int status = 0;
    return WaitStatus(pid, timeout, status) && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a process the test started and collects it.
inline void KillProcess(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
