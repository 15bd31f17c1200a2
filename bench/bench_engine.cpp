// The engine's main road on any audio file, each step against a peer doing the
// same work in the same run: import (ffmpeg decoding to s16le), peak build (cat
// of the working file), a 1-second cut in the middle (cp of the working file),
// its undo (no peer: it writes no file) and export to each format (ffmpeg
// encoding the working file with the same settings).
// Usage: bench_engine AUDIO_FILE [RUNS [FORMAT...]]
#include "bench/BenchUtil.h"
#include "engine/EngineMessages.h"
#include "engine/actions/CActionCut.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CStateMessage.h"
#include "engine/actions/CTaskEffect.h"
#include "engine/codec/CAudioFormat.h"
#include "engine/codec/CTaskDecodeAudio.h"
#include "engine/codec/CTaskEncodeAudio.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "platform/messages/RecordingTarget.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kViewWidth = 1000;
// Slower steps than this are run once.
constexpr double kCheapSeconds = 20;

struct Target {
    const char* ext;
    std::vector<std::string> peerCodec; // ffmpeg options for the same encoder settings
    int quality;                        // as the export dialog passes it
};

// Our flac export always uses compression level 2; ogg's level is the vorbis quality.
const Target kTargets[] = {
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 128},
    {"ogg", {"-c:a", "libvorbis", "-q:a", "6"}, 6 * 64},
    {"flac", {"-c:a", "flac", "-compression_level", "2"}, 6 * 64},
    {"wav", {"-c:a", "pcm_s16le"}, 0},
    {"mp2", {"-c:a", "mp2", "-b:a", "128k"}, 128},
    {"m4a", {"-c:a", "aac", "-b:a", "128k"}, 128},
    {"ac3", {"-c:a", "ac3", "-b:a", "128k"}, 128},
    {"wma", {"-c:a", "wmav2", "-b:a", "128k"}, 128},
};

// Rate and channel count of the first audio stream.
std::pair<int, int> StreamFormat(const std::string& path) {
    AVFormatContext* ctx = nullptr;
    std::pair<int, int> format{0, 0};
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return format;
    if (avformat_find_stream_info(ctx, nullptr) >= 0)
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                format = {ctx->streams[i]->codecpar->sample_rate,
                          ctx->streams[i]->codecpar->ch_layout.nb_channels};
                break;
            }
    avformat_close_input(&ctx);
    return format;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (fa && fb) {
        fa.read(ba.data(), std::streamsize(ba.size()));
        fb.read(bb.data(), std::streamsize(bb.size()));
        if (fa.gcount() != fb.gcount() ||
            !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
    }
    return fa.eof() && fb.eof();
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<std::string> Ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    return args;
}

// The result record the main window would get, now owned by the caller.
std::unique_ptr<CStateMessage> TakeResult(CRecordingTarget& target, int kind) {
    if (!target.WaitFor(UM_TASK_RESULT))
        return nullptr;
    std::unique_ptr<CStateMessage> record;
    for (const RecordedMessage& m : target.Messages(UM_TASK_RESULT))
        if (m.wParam == static_cast<WPARAM>(kind))
            record.reset(reinterpret_cast<CStateMessage*>(m.lParam));
    target.Clear();
    return record;
}

void WaitForPeaks(const CWaveDoc& doc) {
    while (doc.File().IsBuilding())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Session {
public:
    explicit Session(std::string source) : m_source(std::move(source)) {
        g_strTempFolder = Utf8ToWide(m_scratch.Path(""));
    }

    bool Ready() const { return m_scratch.Made(); }
    std::string Path(const std::string& name) const { return m_scratch.Path(name); }
    std::string Working() const { return Path("work.pcm"); }

    // Import: the decode job up to its result; the peak build it starts then
    // is the next row's work.
    bench::Measure Import() const {
        return bench::RunTimedInChild([this] {
            CRecordingTarget target;
            CTaskDecodeAudio task(target.Handle(), Utf8ToWide(m_source), Utf8ToWide(Working()),
                                  kViewWidth);
            const auto start = std::chrono::steady_clock::now();
            task.Run();
            const double seconds = bench::Since(start);
            const auto record = TakeResult(target, TASK_RESULT_DECODE);
            return record && record->status == STATE_DONE ? seconds : -1.0;
        });
    }

    // Describes the working file the import left for the later steps.
    bool TakeWorkingFile() {
        const auto [rate, channels] = StreamFormat(m_source);
        std::error_code ec;
        const std::uintmax_t bytes = fs::file_size(Working(), ec);
        if (ec || rate <= 0 || channels <= 0 || bytes == 0)
            return false;
        m_info.SetFormat(rate, 16, channels, std::int64_t(bytes / (2u * channels)));
        m_info.decoded = true;
        m_info.sourcePath = Utf8ToWide(m_source);
        m_info.workingPath = Utf8ToWide(Working());
        return true;
    }
    const CMediaInfo& Info() const { return m_info; }

    bench::Measure PeakBuild() const {
        return bench::RunTimedInChild([this] {
            CWaveDoc doc;
            if (!doc.OpenPcm(Utf8ToWide(Working()), m_info.sampleRate, m_info.channels))
                return -1.0;
            const auto start = std::chrono::steady_clock::now();
            doc.BuildBlocks(true, kViewWidth);
            WaitForPeaks(doc);
            const double seconds = bench::Since(start);
            std::error_code ec;
            return fs::file_size(WideToUtf8(doc.File().GetPeakPath()), ec) > 0 ? seconds : -1.0;
        });
    }

    bench::Measure Cut() const {
        return bench::RunTimedInChild([this] {
            CRecordingTarget target;
            CActionHistory history;
            return CutThroughHistory(target, history);
        });
    }

    // The child cuts first (untimed), so its peak memory is that of both.
    bench::Measure Undo() const {
        return bench::RunTimedInChild([this] {
            CRecordingTarget target;
            CActionHistory history;
            if (CutThroughHistory(target, history) < 0)
                return -1.0;
            const auto start = std::chrono::steady_clock::now();
            const bool undone = history.Undo();
            const auto record = TakeResult(target, TASK_RESULT_UNDO);
            const double seconds = bench::Since(start);
            return undone && record && record->path == m_info.workingPath ? seconds : -1.0;
        });
    }

    bench::Measure Export(const Target& t, const std::string& output) const {
        return bench::RunInChild([&] {
            CRecordingTarget target;
            const std::wstring out = Utf8ToWide(output);
            CTaskEncodeAudio task(target.Handle(), m_info, m_info.workingPath, out,
                                  FormatIdFromExtension(out), t.quality);
            task.Run();
            const auto record = TakeResult(target, TASK_RESULT_ENCODE);
            return record && record->status == STATE_DONE;
        });
    }

    // ffmpeg reading the working file and writing output with the settings of
    // ours, whose output gives the rate and channel count.
    std::vector<std::string> PeerExport(const Target& t, const std::string& ours,
                                        const std::string& output) const {
        std::vector<std::string> args = {"-f",  "s16le",
                                         "-ar", std::to_string(m_info.sampleRate),
                                         "-ac", std::to_string(m_info.channels),
                                         "-i",  Working()};
        args.insert(args.end(), t.peerCodec.begin(), t.peerCodec.end());
        const auto [rate, channels] = StreamFormat(ours);
        args.insert(args.end(),
                    {"-ar", std::to_string(rate), "-ac", std::to_string(channels), output});
        return Ffmpeg(args);
    }

    const std::string& Source() const { return m_source; }

private:
    // The cut as the main window runs it: an edit job through the history whose
    // result is posted to the window. Times the job; the peak build of the
    // result that it starts is waited for untimed.
    double CutThroughHistory(CRecordingTarget& target, CActionHistory& history) const {
        history.SetImportedFile(m_info);
        auto cut = std::make_shared<CActionCut>();
        cut->before.OpenPcm(m_info.workingPath, m_info.sampleRate, m_info.channels);
        cut->sourcePath = m_info.workingPath;
        cut->resultPath = Utf8ToWide(Path("cut.pcm"));
        cut->clipPath = Utf8ToWide(Path("clip.pcm"));
        cut->begin = m_info.decodedFrames / 2;
        cut->end = cut->begin + m_info.sampleRate - 1;
        cut->window = target.Handle();
        const auto start = std::chrono::steady_clock::now();
        history.SubmitTask(
            true, std::make_shared<CTaskEffect>(target.Handle(), kViewWidth, cut, &history));
        const double seconds = bench::Since(start);
        const auto record = TakeResult(target, TASK_RESULT_EDIT);
        if (!record || record->status != STATE_DONE || history.GetCount() != 1 ||
            record->doc.File().GetFrames() + m_info.sampleRate !=
                std::uint64_t(m_info.decodedFrames))
            return -1;
        WaitForPeaks(record->doc);
        return seconds;
    }

    std::string m_source;
    bench::ScratchDir m_scratch{"tme-bench-engine"};
    CMediaInfo m_info;
};

// Runs a program and removes what it wrote, as ours leaves nothing either.
bench::Measure RunAndRemove(const std::vector<std::string>& args, const std::string& output) {
    const bench::Measure m = bench::RunProgram(args, true);
    std::error_code ec;
    fs::remove(output, ec);
    return m;
}

void Row(const std::string& step, const std::pair<bench::Measure, bench::Measure>& m) {
    bench::PrintRow(step, m.first, m.second);
}

// Everything after the import, on the working file it left.
void RunEditsAndExports(const Session& s, int runs, const std::vector<std::string>& only) {
    const std::string working = s.Working();
    const auto peaks = bench::Compare(
        runs, [&] { return s.PeakBuild(); },
        [&] {
            return bench::RunProgram({"cat", "--", working}, true);
        });
    Row("peak build", peaks);
    const double mib = double(fs::file_size(working)) / (1 << 20);
    if (peaks.first.ok && peaks.second.ok)
        std::printf("%-16s ours %.0f MiB/s, cat %.0f MiB/s\n", "", mib / peaks.first.seconds,
                    mib / peaks.second.seconds);

    const std::string copy = s.Path("peer.pcm");
    Row("cut 1 s", bench::Compare(
                       runs, [&] { return s.Cut(); },
                       [&] {
                           return RunAndRemove({"cp", "--", working, copy}, copy);
                       }));
    const bench::Measure undo = bench::Best(runs, [&] { return s.Undo(); });
    bench::PrintRow("undo", undo, std::nullopt);
    if (undo.ok)
        std::printf("%-16s %.3f ms\n", "", undo.seconds * 1000);

    for (const Target& t : kTargets) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.ext) == only.end())
            continue;
        const std::string ours = s.Path(std::string("ours.") + t.ext);
        const std::string peer = s.Path(std::string("peer.") + t.ext);
        // One export of ours first: its output gives the peer its rate and channels.
        if (!s.Export(t, ours).ok) {
            std::printf("%-16s failed\n", (std::string("export ") + t.ext).c_str());
            continue;
        }
        const std::vector<std::string> peerArgs = s.PeerExport(t, ours, peer);
        Row(std::string("export ") + t.ext,
            bench::Compare(
                runs, [&] { return s.Export(t, ours); },
                [&] { return RunAndRemove(peerArgs, peer); }, kCheapSeconds));
        std::error_code ec;
        fs::remove(ours, ec);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s AUDIO_FILE [RUNS [FORMAT...]]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::vector<std::string> only(argv + std::min(argc, 3), argv + argc);
    Session s(argv[1]);
    if (!s.Ready()) {
        std::fprintf(stderr, "cannot make a scratch folder in the temp folder\n");
        return 1;
    }
    std::printf("load average %s; each step's child starts with this process's %ld KiB\n",
                LoadAverage().c_str(), bench::PrivateKiB());
    bench::PrintHeader();

    // Our last import leaves the working file that the later steps use.
    const std::string peerRaw = s.Path("peer.raw");
    Row("import",
        bench::Compare(
            runs, [&] { return s.Import(); },
            [&] {
                return bench::RunProgram(Ffmpeg({"-i", s.Source(), "-f", "s16le", peerRaw}));
            }));
    if (!s.TakeWorkingFile()) {
        std::fprintf(stderr, "cannot import %s\n", s.Source().c_str());
        return 1;
    }
    std::printf("%-16s %.1f min, %d Hz x %d; working file %ju bytes, ffmpeg's %ju (%s)\n", "",
                double(s.Info().decodedFrames) / s.Info().sampleRate / 60, s.Info().sampleRate,
                s.Info().channels, uintmax_t(fs::file_size(s.Working())),
                uintmax_t(fs::file_size(peerRaw)),
                SameBytes(s.Working(), peerRaw) ? "identical" : "different");
    fs::remove(peerRaw);

    RunEditsAndExports(s, runs, only);
    std::printf("load average %s\n", LoadAverage().c_str());
    return 0;
}
