// Noise reduction against `sox noisered` and voice removal against `sox oops` on ten minutes
// of stereo 44.1 kHz audio: wall time, peak memory, peak temp-disk use, and how long each of
// our actions takes to stop after a cancel. Usage: noise_voice_bench [minutes]
#include "bench/BenchUtil.h"
#include "engine/effects/CActionNoiseReduction.h"
#include "engine/effects/CActionNyquist.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;
constexpr int kChannels = 2;

// A voice-like tone in the centre, instruments to the sides, and hiss on both channels.
std::int16_t Content(std::uint64_t frame, int channel) {
    const double t = double(frame) / kRate;
    const double centre = 5000 * std::sin(2 * M_PI * 330 * t) * (0.6 + 0.4 * std::sin(t));
    const double side = 3000 * std::sin(2 * M_PI * (196 + 98 * channel) * t);
    const double hiss = double((frame * 2654435761u + channel * 40503u) >> 9 & 1023) - 512;
    return static_cast<std::int16_t>(centre + side + hiss);
}

bool WriteSource(const fs::path& raw, const fs::path& wav, std::uint64_t frames) {
    std::FILE* f = std::fopen(raw.c_str(), "wb");
    if (!f)
        return false;
    std::vector<std::int16_t> chunk(kRate * kChannels);
    bool ok = true;
    for (std::uint64_t start = 0; ok && start < frames; start += kRate) {
        const std::uint64_t n = std::min<std::uint64_t>(kRate, frames - start);
        for (std::uint64_t i = 0; i < n; ++i)
            for (int c = 0; c < kChannels; ++c)
                chunk[i * kChannels + c] = Content(start + i, c);
        ok = std::fwrite(chunk.data(), 2 * kChannels, n, f) == n;
    }
    ok = std::fclose(f) == 0 && ok;
    return ok && bench::RunProgram({"sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16",
                                    "-c", "2", raw.string(), wav.string()})
                     .ok;
}

std::uintmax_t FolderBytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file(ec))
            total += e.file_size(ec);
    return total;
}

// Runs step while watching how far the folder grows beyond its size at the start.
// The watcher is a process, not a thread: the step forks its child, and a thread
// that allocates during a fork can leave the child's allocator locked for good
// (the sanitizers' allocator has no fork handler).
bench::Measure WatchDisk(const fs::path& dir, double& peakMiB,
                         const std::function<bench::Measure()>& step) {
    const std::uintmax_t base = FolderBytes(dir);
    int stop[2], report[2];
    if (pipe2(stop, O_CLOEXEC) != 0)
        return {};
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(stop[0]);
        close(stop[1]);
        return {};
    }
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(stop[1]);
        close(report[0]);
        std::uintmax_t peak = base;
        pollfd stopped{stop[0], POLLIN, 0};
        do
            peak = std::max(peak, FolderBytes(dir));
        while (poll(&stopped, 1, 20) == 0); // the step's end closes the pipe
        const bool sent = write(report[1], &peak, sizeof peak) == sizeof peak;
        _exit(sent ? 0 : 1);
    }
    close(stop[0]);
    close(report[1]);
    const bench::Measure m = step();
    close(stop[1]);
    std::uintmax_t peak = base;
    if (watcher < 0 || read(report[0], &peak, sizeof peak) != sizeof peak)
        peak = base;
    close(report[0]);
    if (watcher > 0)
        waitpid(watcher, nullptr, 0);
    peakMiB = (peak - base) / 1048576.0;
    return m;
}

struct Scratch {
    explicit Scratch(std::uint64_t count) : frames(count) {}
    bench::ScratchDir scratch{"tme-noise-voice-bench"};
    fs::path dir = fs::path(scratch.Path("")).parent_path();
    std::uint64_t frames;
    fs::path Path(const char* name) const { return dir / name; }

    void SetUp(IAction& action, std::int64_t begin, std::int64_t end) const {
        g_strTempFolder = Utf8ToWide(dir.string() + "/temp/");
        action.before.OpenPcm(Utf8ToWide(Path("src.pcm")), kRate, kChannels);
        action.sourcePath = Utf8ToWide(Path("src.pcm"));
        action.resultPath = Utf8ToWide(Path("result.pcm"));
        action.begin = begin;
        action.end = end;
    }

    // A result as long as the source, whose samples are not all silence.
    bool ResultIsWhole() const {
        std::error_code ec;
        if (fs::file_size(Path("result.pcm"), ec) != fs::file_size(Path("src.pcm"), ec))
            return false;
        std::FILE* f = std::fopen(Path("result.pcm").c_str(), "rb");
        std::vector<std::int16_t> tail(kRate * kChannels);
        const bool read = f && fseeko(f, -static_cast<off_t>(tail.size() * 2), SEEK_END) == 0 &&
                          std::fread(tail.data(), 2, tail.size(), f) == tail.size();
        if (f)
            std::fclose(f);
        return read && std::any_of(tail.begin(), tail.end(), [](std::int16_t v) { return v != 0; });
    }

    std::shared_ptr<CActionNoiseReduction> NoiseAction() const {
        auto action = std::make_shared<CActionNoiseReduction>();
        SetUp(*action, 0, kRate - 1);
        if (action->Do() != 0 || !action->profile)
            return nullptr;
        SetUp(*action, 0, static_cast<std::int64_t>(frames) - 1);
        return action;
    }

    std::shared_ptr<CActionNyquist> VoiceAction() const {
        auto action = std::make_shared<CActionNyquist>();
        SetUp(*action, 0, static_cast<std::int64_t>(frames) - 1);
        action->mediaInfo.SetFormat(kRate, 16, kChannels, static_cast<std::int64_t>(frames));
        return action;
    }
};

// A cancel one second into the run: the seconds from the cancel to the end of
// Do, as text; a run that ended first is not cancelled, and says so.
std::string CancelLatency(const std::shared_ptr<IAction>& action) {
    if (!action)
        return "could not start";
    // Both ends are stamped under one lock, so the cancel is either before the
    // end of Do or not made at all.
    std::mutex mutex;
    std::condition_variable endedSignal;
    std::optional<std::chrono::steady_clock::time_point> cancelled, ended;
    std::thread canceller([&] {
        std::unique_lock lock(mutex);
        if (endedSignal.wait_for(lock, std::chrono::seconds(1), [&] { return ended.has_value(); }))
            return;
        cancelled = std::chrono::steady_clock::now();
        action->Cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    action->Do();
    {
        std::lock_guard lock(mutex);
        ended = std::chrono::steady_clock::now();
    }
    endedSignal.notify_one();
    canceller.join();
    char text[96];
    if (cancelled)
        std::snprintf(text, sizeof text, "stops in %.3f s",
                      std::chrono::duration<double>(*ended - *cancelled).count());
    else
        std::snprintf(text, sizeof text, "ended before the cancel, after %.3f s",
                      std::chrono::duration<double>(*ended - started).count());
    return text;
}

void Row(const char* name, const bench::Measure& ours, const bench::Measure& peer, double oursDisk,
         double peerDisk) {
    bench::PrintRow(name, ours, peer);
    std::printf("%-22s temp disk: ours %.1f MiB, peer %.1f MiB\n", "", oursDisk, peerDisk);
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const Scratch s(static_cast<std::uint64_t>(minutes * 60 * kRate));
    if (!s.scratch.Made() || !fs::create_directories(s.dir / "temp")) {
        std::fprintf(stderr, "could not make a scratch folder\n");
        return 1;
    }
    std::printf("%.1f minutes of stereo 44.1 kHz\n", minutes);
    if (!WriteSource(s.Path("src.pcm"), s.Path("src.wav"), s.frames) ||
        !bench::RunProgram({"sox", s.Path("src.wav").string(), "-n", "trim", "0", "1", "noiseprof",
                            s.Path("sox.prof").string()})
             .ok) {
        std::fprintf(stderr, "could not make the input\n");
        return 1;
    }
    bench::PrintHeader();

    double oursDisk = 0, peerDisk = 0;
    bench::Measure ours = WatchDisk(s.dir, oursDisk, [&] {
        return bench::RunInChild([&] {
            auto action = s.NoiseAction();
            return action && action->Do() == 0 && s.ResultIsWhole();
        });
    });
    fs::remove(s.Path("result.pcm"));
    bench::Measure peer = WatchDisk(s.dir, peerDisk, [&] {
        return bench::RunProgram({"sox", s.Path("src.wav").string(), s.Path("peer.wav").string(),
                                  "noisered", s.Path("sox.prof").string(), "0.21"});
    });
    fs::remove(s.Path("peer.wav"));
    Row("noise reduction", ours, peer, oursDisk, peerDisk);

    // The interpreter is a child of the step's process: its memory is reported apart.
    ours = WatchDisk(s.dir, oursDisk, [&] {
        return bench::RunInChild([&] {
            const bool ok = s.VoiceAction()->Do() == 0 && s.ResultIsWhole();
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            std::printf("%-22s interpreter peak memory %.1f MiB\n", "",
                        children.ru_maxrss / 1024.0);
            std::fflush(stdout);
            return ok;
        });
    });
    fs::remove(s.Path("result.pcm"));
    peer = WatchDisk(s.dir, peerDisk, [&] {
        return bench::RunProgram(
            {"sox", s.Path("src.wav").string(), s.Path("peer.wav").string(), "oops"});
    });
    fs::remove(s.Path("peer.wav"));
    Row("voice removal", ours, peer, oursDisk, peerDisk);

    const std::string noise = CancelLatency(s.NoiseAction());
    const std::string voice = CancelLatency(s.VoiceAction());
    std::printf("cancel after 1 s: noise reduction %s, voice removal %s\n", noise.c_str(),
                voice.c_str());
    return 0;
}
