// Peak-file build of a working file against a plain sequential read of it
// (`cat FILE > /dev/null`), both from the page cache after a warm-up read.
// Usage: peak_build [working.pcm [channels [view width]]]; without a file a
// 60-minute stereo noise file is made in the temp folder.
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawnp so that cat runs with this process's environment, including the PATH used
// to find it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time since start in seconds, on the steady clock so clock changes cannot skew it.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Writes one hour of 44.1 kHz stereo 16-bit noise (about 606 MiB) in whole 2 MiB chunks; the
// generator's fixed seed makes every run write the same bytes.
std::string MakeNoiseFile() {
    std::string path = (std::filesystem::temp_directory_path() / "peak-bench.pcm").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(1);
    std::vector<std::int16_t> chunk(1 << 20);
    const std::uint64_t samples = 60ull * 60 * 44100 * 2;
    for (std::uint64_t done = 0; done < samples; done += chunk.size()) {
        for (auto& s : chunk)
            s = static_cast<std::int16_t>(random());
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * 2));
    }
    return path;
}

// Times one run of cat from just before the spawn to its reaping, so process start-up is part of
// the figure; a failed spawn or wait gives -1.
double CatSeconds(const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, so the time is the file read alone.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The "--" stops a path that begins with '-' from being read as an option.
    const char* argv[] = {"cat", "--", path.c_str(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "cat", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    // With no arguments the file is generated here and removed at the end; a file that is given is
    // left as it is.
    const bool made = argc < 2;
    const std::string path = made ? MakeNoiseFile() : argv[1];
    const int channels = argc > 2 ? std::stoi(argv[2]) : 2;
    const float width = argc > 3 ? std::stof(argv[3]) : 1000.0f;

    // This first read is thrown away: it pulls the file into the page cache so that both timed
    // reads come from memory.
    CatSeconds(path); // warm the page cache
    const double cat = CatSeconds(path);

    CWaveDoc doc;
    if (!doc.OpenPcm(Utf8ToWide(path), 44100, channels)) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    const auto start = Clock::now();
    doc.BuildBlocks(true, width);
    // The build is polled every 100 µs until IsBuilding clears, so the build time can run up to
    // one poll past the real end.
    while (doc.File().IsBuilding())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double build = Seconds(start);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double mib = static_cast<double>(doc.File().GetSize()) / (1 << 20);
    std::printf("file %.0f MiB, %d frames per block\n", mib, doc.File().GetSamplesPerBlock());
    // The ratio is build over cat: a 1.2 s build against a 0.4 s cat prints 3.00.
    std::printf("peak build %.3f s (%.0f MiB/s), cat %.3f s, ratio %.2f, peak memory %ld KiB\n",
                build, mib / build, cat, build / cat, usage.ru_maxrss);
    if (made) {
        // Removes the generated file and the one named with ".block" appended.
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".block");
    }
    return 0;
}
