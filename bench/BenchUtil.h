#pragma once
// Measuring helpers shared by the benchmarks: each step runs in a child process
// of its own, so wall time and peak memory belong to that step alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct Measure {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0; // peak resident memory of the step's process
};

inline Measure WaitChild(pid_t pid, std::chrono::steady_clock::time_point start) {
    Measure m;
    int status = 0;
    rusage usage{};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakMiB = usage.ru_maxrss / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// Runs work in a forked child; the step succeeds when work returns true.
inline Measure RunInChild(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    return WaitChild(pid, start);
}

// Runs a program (no shell) and measures it; quiet discards its output. A plain
// fork, not a spawn that shares this process's memory until the exec: the
// kernel would count this process's peak as the program's.
inline Measure RunProgram(const std::vector<std::string>& args, bool quiet = false) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = quiet ? open("/dev/null", O_WRONLY) : -1;
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return WaitChild(pid, start);
}

// Best of n runs by wall time (the peak memory of that run).
inline Measure Best(int runs, const std::function<Measure()>& step) {
    Measure best;
    for (int i = 0; i < runs; ++i) {
        Measure m = step();
        if (!m.ok)
            return m;
        if (!best.ok || m.seconds < best.seconds)
            best = m;
    }
    return best;
}

inline void PrintHeader() {
    std::printf("%-16s %10s %10s %10s %10s %8s %8s\n", "step", "ours s", "peer s", "ours MiB",
                "peer MiB", "time x", "mem x");
}

inline void PrintRow(const std::string& step, const Measure& ours, const Measure& peer) {
    if (!ours.ok || !peer.ok) {
        std::printf("%-16s failed (ours %s, peer %s)\n", step.c_str(), ours.ok ? "ok" : "FAILED",
                    peer.ok ? "ok" : "FAILED");
        return;
    }
    std::printf("%-16s %10.3f %10.3f %10.1f %10.1f %8.2f %8.2f\n", step.c_str(), ours.seconds,
                peer.seconds, ours.peakMiB, peer.peakMiB, ours.seconds / peer.seconds,
                ours.peakMiB / peer.peakMiB);
}

} // namespace bench
