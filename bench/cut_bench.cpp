// A 1-second cut in the middle of a working file against `cp` of the same file.
// Usage: cut_bench [working.pcm [rate channels]]; without a file, 60 minutes of
// stereo 44.1 kHz audio is made in the temp folder.
#include "engine/actions/CActionCut.h"
#include "foundation/TextConvert.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Both times start huge so that the first successful run's minimum replaces them.
struct Timing {
    double wall = 1e30;
    double cpu = 1e30; // user + system, less disturbed by other load
};

// who is RUSAGE_SELF or RUSAGE_CHILDREN; user and system time are summed, whole seconds plus
// microseconds over 1e6.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Keeps the best wall and CPU time of the runs; false when a run failed.
bool Measure(Timing& best, int who, const std::function<bool()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds(who);
    // A failed run returns before the best times are touched, so they keep only successful runs.
    if (!work())
        return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, took.count());
    // With RUSAGE_CHILDREN the growth shows only children already waited for, which Copy does with
    // waitpid inside work.
    best.cpu = std::min(best.cpu, CpuSeconds(who) - cpuStart);
    return true;
}

bool Copy(const fs::path& from, const fs::path& to) {
    const std::string a = from.string(), b = to.string();
    // posix_spawnp takes non-const char pointers; a and b outlive the spawn and the wait.
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(a.c_str()),
                    const_cast<char*>(b.c_str()), nullptr};
    pid_t pid = 0;
    int status = 0;
    // True only when cp ran, exited normally and returned 0.
    return posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeWorkingFile(const fs::path& path, std::uint64_t frames, int channels) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file)
        return false;
    // One second of interleaved samples, 44100 frames at a time.
    std::vector<std::int16_t> chunk(44100 * channels);
    for (std::uint64_t f = 0; f < frames; f += 44100) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<std::int16_t>((f + i / channels) * 7 + i % channels);
        // The last chunk may be short: with 50000 frames the second pass writes 5900 frames.
        const std::size_t n = std::min<std::uint64_t>(44100, frames - f) * channels;
        std::fwrite(chunk.data(), 2, n, file);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::temp_directory_path() / "tme-cut-bench";
    fs::create_directories(dir);
    fs::path source = argc > 1 ? fs::path(argv[1]) : dir / "source.pcm";
    // Rate and channels are read only when both are given; with just a file they stay 44100 and 2.
    const int rate = argc > 3 ? std::atoi(argv[2]) : 44100;
    const int channels = argc > 3 ? std::atoi(argv[3]) : 2;
    if (argc <= 1 && !MakeWorkingFile(source, std::uint64_t{44100} * 3600, 2)) {
        std::fprintf(stderr, "cannot write %s\n", source.string().c_str());
        return 1;
    }
    // Two bytes per sample: a 635,040,000-byte stereo file holds 158,760,000 frames, 60 minutes at
    // 44.1 kHz.
    const std::uint64_t frames = fs::file_size(source) / 2 / channels;

    CActionCut cut;
    cut.before.OpenPcm(Utf8ToWide(source.string()), rate, channels);
    cut.sourcePath = Utf8ToWide(source.string());
    cut.resultPath = Utf8ToWide((dir / "cut.pcm").string());
    cut.clipPath = Utf8ToWide((dir / "clip.pcm").string());
    // The cut starts mid-file and spans rate frames, end inclusive, so one second.
    cut.begin = static_cast<std::int64_t>(frames / 2);
    cut.end = cut.begin + rate - 1;
    // Alternated, best of nine each, so that both meet the same cache state.
    Timing copy, cutting;
    bool ok = true;
    // The loop stops at the first failed cut or copy.
    for (int i = 0; i < 9 && ok; ++i)
        ok = Measure(cutting, RUSAGE_SELF, [&] { return cut.Do() == 0; }) &&
             Measure(copy, RUSAGE_CHILDREN, [&] { return Copy(source, dir / "peer.pcm"); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames %llu (%.1f min)\n", static_cast<unsigned long long>(frames),
                frames / double(rate) / 60);
    std::printf("cp          wall %7.3f s  cpu %7.3f s\n", copy.wall, copy.cpu);
    std::printf("1 s cut     wall %7.3f s  cpu %7.3f s  ratio wall %.2f, cpu %.2f x cp\n",
                cutting.wall, cutting.cpu, cutting.wall / copy.wall, cutting.cpu / copy.cpu);
    // ru_maxrss is in KiB on Linux, hence the division by 1024.
    std::printf("peak memory %8.1f MB\n", usage.ru_maxrss / 1024.0);
    std::error_code ec;
    for (const char* name : {"peer.pcm", "cut.pcm", "clip.pcm", "clip.pcm.fmt"})
        fs::remove(dir / name, ec);
    // The folder goes only when this program made the source in it.
    if (argc <= 1)
        fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}
