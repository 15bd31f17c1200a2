#pragma once
// Measuring helpers shared by the benchmarks: each step runs in a child process
// of its own, so wall time, CPU time and peak memory belong to that step alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

struct Measure {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0; // user + system: less disturbed by other load than wall time
    double peakMiB = 0;    // peak resident memory of the step's process
};

inline double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline Measure WaitChild(pid_t pid, std::chrono::steady_clock::time_point start) {
    Measure m;
    int status = 0;
    rusage usage{};
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = Since(start);
    m.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakMiB = double(usage.ru_maxrss) / 1024.0;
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

// The wall and CPU time of a timed part of a child's work; seconds < 0 when
// the work failed.
struct Span {
    double seconds = -1;
    double cpuSeconds = 0;
};

// CPU time (user + system) of every thread of this process so far.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Measures from its making until Stop.
class SpanTimer {
public:
    Span Stop() const { return {Since(m_start), ProcessCpuSeconds() - m_cpu}; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    double m_cpu = ProcessCpuSeconds();
};

// Runs work in a child that sends back the span it timed; ownCpu keeps the
// span's CPU time instead of the whole child's.
inline Measure RunSpanInChild(const std::function<Span()>& work, bool ownCpu) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    Measure m = RunInChild([&] {
        close(fds[0]);
        const Span span = work();
        return span.seconds >= 0 && write(fds[1], &span, sizeof span) == sizeof span;
    });
    close(fds[1]);
    Span span;
    m.ok = read(fds[0], &span, sizeof span) == sizeof span && m.ok;
    m.seconds = span.seconds;
    if (ownCpu)
        m.cpuSeconds = span.cpuSeconds;
    close(fds[0]);
    return m;
}

// As RunInChild, for a step that times only its own part of the child's work
// (set up and tear down excluded); work returns those seconds, negative when it
// failed. CPU time and peak memory stay the whole child's.
inline Measure RunTimedInChild(const std::function<double()>& work) {
    return RunSpanInChild([&work] { return Span{work(), 0}; }, false);
}

// As RunTimedInChild, with the CPU time of the timed part alone (all threads):
// work the step starts for later steps (a peak build when it ends) stays out.
inline Measure RunOwnCpuInChild(const std::function<Span()>& work) {
    return RunSpanInChild(work, true);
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

// Keeps the fastest run, and the least CPU time of any run; a failed run spoils
// the result.
inline void KeepBest(Measure& best, const Measure& m, bool first) {
    const double cpu = first ? m.cpuSeconds : std::min(best.cpuSeconds, m.cpuSeconds);
    if (first || !m.ok || m.seconds < best.seconds)
        best = m;
    best.cpuSeconds = cpu;
}

// Best of n runs by wall time (the peak memory of that run).
inline Measure Best(int runs, const std::function<Measure()>& step) {
    Measure best;
    for (int i = 0; i < runs && (i == 0 || best.ok); ++i)
        KeepBest(best, step(), i == 0);
    return best;
}

// Best of n of each step (ours first, then its peers), alternated so that all
// meet the same cache state and the same load. Runs after the first are made
// only while every step takes under cheapSeconds.
inline std::vector<Measure> CompareAll(int runs,
                                       const std::vector<std::function<Measure()>>& steps,
                                       double cheapSeconds = 1e9) {
    std::vector<Measure> best(steps.size());
    const auto goOn = [&] {
        return std::all_of(best.begin(), best.end(), [&](const Measure& m) {
            return m.ok && m.seconds < cheapSeconds;
        });
    };
    for (int i = 0; i < runs && (i == 0 || goOn()); ++i)
        for (std::size_t k = 0; k < steps.size(); ++k)
            KeepBest(best[k], steps[k](), i == 0);
    return best;
}

// As CompareAll with one peer.
inline std::pair<Measure, Measure> Compare(int runs, const std::function<Measure()>& ours,
                                           const std::function<Measure()>& peer,
                                           double cheapSeconds = 1e9) {
    const std::vector<Measure> best = CompareAll(runs, {ours, peer}, cheapSeconds);
    return {best[0], best[1]};
}

// The private memory of this process: a forked child starts with it.
inline long PrivateKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "RssAnon:" && status >> value)
            return value;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// A scratch folder in parent (the temp folder when empty), removed with
// everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "tme-bench", const std::string& parent = "") {
        const std::filesystem::path base =
            parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_dir = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool Made() const { return !m_dir.empty(); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// The 1-, 5- and 15-minute load averages.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The 1-minute load average.
inline std::string LoadNow() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

inline void PrintHeader() {
    std::printf("%-22s %9s %9s %7s %9s %9s %7s %9s %9s %6s\n", "step", "ours s", "peer s",
                "time x", "ours cpu", "peer cpu", "cpu x", "ours MiB", "peer MiB", "load");
}

// One row; without a peer its columns stay empty.
inline void PrintRow(const std::string& step, const Measure& ours,
                     const std::optional<Measure>& peer) {
    if (!ours.ok || (peer && !peer->ok)) {
        std::printf("%-22s failed (ours %s, peer %s)\n", step.c_str(), ours.ok ? "ok" : "FAILED",
                    !peer      ? "none"
                    : peer->ok ? "ok"
                               : "FAILED");
        return;
    }
    if (!peer) {
        std::printf("%-22s %9.3f %9s %7s %9.3f %9s %7s %9.1f %9s %6s\n", step.c_str(),
                    ours.seconds, "-", "-", ours.cpuSeconds, "-", "-", ours.peakMiB, "-",
                    LoadNow().c_str());
        return;
    }
    std::printf("%-22s %9.3f %9.3f %7.2f %9.3f %9.3f %7.2f %9.1f %9.1f %6s\n", step.c_str(),
                ours.seconds, peer->seconds, ours.seconds / peer->seconds, ours.cpuSeconds,
                peer->cpuSeconds, ours.cpuSeconds / std::max(peer->cpuSeconds, 1e-6), ours.peakMiB,
                peer->peakMiB, LoadNow().c_str());
}

} // namespace bench
