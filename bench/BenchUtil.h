#pragma once
// Measuring helpers for the benchmark programs: each measured step runs in its
// own child process, so its wall time and peak memory are its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

inline Measure WaitChild(pid_t pid, std::chrono::steady_clock::time_point start) {
    Measure m;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.peakKiB = usage.ru_maxrss;
        m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return m;
}

// Runs work in a forked child; it succeeds when work returns true.
inline Measure MeasureInChild(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    return WaitChild(pid, start);
}

// Runs a program found on PATH with its output discarded. A plain fork (not a
// shared-memory spawn), so that its peak counts only the pages it really has:
// like MeasureInChild, it starts from this process's current resident set.
inline Measure MeasureProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return WaitChild(pid, start);
}

// The anonymous resident set of this process: a forked child starts with it.
inline long CurrentRssKiB() {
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

// Prints one row: our figures, the peer's and the ratios (ours / peer).
inline void PrintRow(const std::string& name, const Measure& ours, const std::string& peer,
                     const Measure& theirs) {
    std::printf("%-10s %8.3f s %8ld KiB | %-14s %8.3f s %8ld KiB | time x%.2f  mem x%.2f%s\n",
                name.c_str(), ours.seconds, ours.peakKiB, peer.c_str(), theirs.seconds,
                theirs.peakKiB, theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0.0,
                theirs.peakKiB > 0 ? double(ours.peakKiB) / theirs.peakKiB : 0.0,
                ours.ok && theirs.ok ? "" : "  (failed)");
}

inline void PrintHeader() {
    std::printf("%-10s %10s %12s | %-14s %10s %12s | ratios\n", "edit", "ours", "peak", "peer",
                "peer", "peak");
}

// A scratch folder removed on exit.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tme-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_dir = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// Writes frames of interleaved 16-bit samples made by sample(frame, channel),
// streamed so the bench process itself stays small.
inline bool WriteRawFile(const std::string& path, std::uint64_t frames, int channels,
                         const std::function<std::int16_t(std::uint64_t, int)>& sample) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::int16_t> block;
    for (std::uint64_t f = 0; f < frames && out;) {
        block.clear();
        for (int i = 0; i < 65536 && f < frames; ++i, ++f)
            for (int c = 0; c < channels; ++c)
                block.push_back(sample(f, c));
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 2));
    }
    return static_cast<bool>(out);
}

} // namespace bench
