// The engine's main road on any audio file, each step against a peer doing the
// same work in the same run: import (ffmpeg decoding to s16le), peak build (cat
// of the working file), a 1-second cut in the middle and a paste of it over
// the same second (cp of the working file), the cut's undo (no peer: it writes
// no file), export to wav (cp of the working file:
// it is a header and the working file) and to each other format (ffmpeg
// encoding the working file with the same settings). The cut, the paste and
// the wav export each run from a working file just written and from a cold
// one, the peer meeting it the same way. With --hours the working
// files are generated instead, one of each length, and removed after.
// Usage: bench_engine AUDIO_FILE [RUNS [FORMAT...]]
//        bench_engine --hours H[@RATE/CHANNELS][,...] [RUNS [FORMAT...]]
#include "bench/BenchUtil.h"
#include "engine/EngineMessages.h"
#include "engine/actions/CActionCut.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CActionPaste.h"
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

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kViewWidth = 1000;
// Slower steps than this are run once.
constexpr double kCheapSeconds = 20;
// The size of each write the import makes to the working file.
constexpr std::size_t kImportWriteBytes = 1 << 20;
// How the working file is found by a step: just written and still dirty in the
// page cache, or only on the disk.
enum class SourceState { Written, Cold };

// A generated working file: its length and format.
struct Generated {
    double hours = 0;
    int rate = 44100; // stereo 44.1 kHz, as most imports give, unless asked otherwise
    int channels = 2;
};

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
    // source: the audio file to import; empty for a generated working file.
    explicit Session(std::string source) : m_source(std::move(source)) {
        g_strTempFolder = Utf8ToWide(m_scratch.Path(""));
    }

    bool Ready() const { return m_scratch.Made(); }
    std::string Path(const std::string& name) const { return m_scratch.Path(name); }
    std::string Working() const { return Path("work.pcm"); }

    // Import: the decode job up to its result; the peak build it starts then
    // is the next row's work. The record owns the working file it brings and
    // removes it when it goes, as the window's document would: the later steps
    // keep it under the name they read.
    bench::Measure Import() const {
        return bench::RunOwnCpuInChild([this] {
            CRecordingTarget target;
            const std::string imported = Path("import.pcm");
            CTaskDecodeAudio task(target.Handle(), Utf8ToWide(m_source), Utf8ToWide(imported),
                                  kViewWidth);
            const bench::SpanTimer timer;
            task.Run();
            const bench::Span span = timer.Stop();
            const auto record = TakeResult(target, TASK_RESULT_DECODE);
            std::error_code ec;
            if (record && record->status == STATE_DONE)
                fs::rename(imported, Working(), ec);
            return record && record->status == STATE_DONE && !ec ? span : bench::Span{};
        });
    }

    // Describes the working file the import or the generator left for the
    // later steps.
    bool TakeWorkingFile(int rate, int channels) {
        std::error_code ec;
        const std::uintmax_t bytes = fs::file_size(Working(), ec);
        if (ec || rate <= 0 || channels <= 0 || bytes == 0)
            return false;
        m_info.SetFormat(rate, 16, channels, std::int64_t(bytes / (2u * channels)));
        m_info.decoded = true;
        m_info.sourcePath = Utf8ToWide(m_source.empty() ? Working() : m_source);
        m_info.workingPath = Utf8ToWide(Working());
        return true;
    }

    // Writes frames of music-like content (a tone per channel and noise) as
    // the working file. One second is made once and written again and again,
    // so that the disk, not the arithmetic, sets the pace.
    bool GenerateWorkingFile(std::uint64_t frames, const Generated& g) const {
        const std::size_t channels = std::size_t(g.channels);
        std::vector<std::int16_t> second(std::size_t(g.rate) * channels);
        for (std::size_t f = 0; f < second.size() / channels; ++f)
            for (std::size_t c = 0; c < channels; ++c) {
                const double t = double(f) / g.rate;
                const double v = 6000 * std::sin(2 * std::numbers::pi * double(220 + 110 * c) * t) +
                                 double((f * 2654435761u >> 7) % 2001) - 1000;
                second[f * channels + c] = static_cast<std::int16_t>(v);
            }
        std::FILE* out = std::fopen(Working().c_str(), "wb");
        bool ok = out != nullptr;
        for (std::uint64_t done = 0; ok && done < frames;) {
            const std::size_t n =
                std::size_t(std::min<std::uint64_t>(frames - done, second.size() / channels));
            ok = std::fwrite(second.data(), 2 * channels, n, out) == n;
            done += n;
        }
        return out && std::fclose(out) == 0 && ok;
    }
    const CMediaInfo& Info() const { return m_info; }

    // Puts the working file in the state a step meets it in, before each run
    // of ours and of the peer's alike. Written: written anew in 1-second pieces
    // as the import writes it, so that it is dirty in the page cache, as after
    // an import or an edit. Cold: written out and dropped from the page cache
    // (posix_fadvise, which needs no privilege), as after a new start.
    bool PrepareSource(SourceState state) const {
        return state == SourceState::Written ? RewriteWorkingFile() : DropWorkingFile();
    }

    // The share of the working file still in the page cache just after it was
    // dropped: 0 where the cold rows are cold (a file system in memory keeps it).
    double CachedShareWhenCold() const {
        if (!DropWorkingFile())
            return 1;
        const int fd = open(Working().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) {
            if (fd >= 0)
                close(fd);
            return 1;
        }
        const auto bytes = std::size_t(st.st_size);
        void* map = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        const long page = sysconf(_SC_PAGESIZE);
        std::vector<unsigned char> pages((bytes + std::size_t(page) - 1) / std::size_t(page));
        const bool known = map != MAP_FAILED && mincore(map, bytes, pages.data()) == 0;
        if (map != MAP_FAILED)
            munmap(map, bytes);
        const auto cached = std::count_if(pages.begin(), pages.end(),
                                          [](unsigned char p) { return (p & 1) != 0; });
        return known ? double(cached) / double(pages.size()) : 1;
    }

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

    // A result arriving at the window: the worker has started (or, late, has
    // finished) the peak build of its record; the window installs a copy and
    // builds for the same width, and the time runs until its peaks are ready.
    // With reread the window reads the audio again, as it did before the
    // handover. The CPU column includes the worker's build.
    bench::Measure Install(bool late, bool reread) const {
        return bench::RunTimedInChild([=, this] {
            auto record = std::make_unique<CWaveDoc>();
            if (!record->OpenPcm(Utf8ToWide(Working()), m_info.sampleRate, m_info.channels))
                return -1.0;
            record->BuildBlocks(true, kViewWidth);
            if (late)
                WaitForPeaks(*record);
            const auto start = std::chrono::steady_clock::now();
            CWaveDoc view;
            view.AssignKeepingOwners(*record);
            view.BuildBlocks(!reread, kViewWidth);
            record.reset();
            WaitForPeaks(view);
            const double seconds = bench::Since(start);
            std::error_code ec;
            return fs::file_size(WideToUtf8(view.File().GetPeakPath()), ec) > 0 ? seconds : -1.0;
        });
    }

    bench::Measure Cut() const { return TimeEdit(MakeCut(), m_info.sampleRate); }

    // The second cut, in the middle, pasted back over the same second: the
    // result is as long as the working file. Needs the clip of a cut.
    bench::Measure Paste() const {
        auto paste = std::make_shared<CActionPaste>();
        paste->clipPath = ClipPath();
        return TimeEdit(paste, 0);
    }

    // The child cuts first (untimed), so its peak memory is that of both.
    bench::Measure Undo() const {
        const bench::Measure m = bench::RunOwnCpuInChild([this] {
            CRecordingTarget target;
            CActionHistory history;
            if (EditThroughHistory(target, history, MakeCut(), m_info.sampleRate).seconds < 0)
                return bench::Span{};
            const bench::SpanTimer timer;
            const bool undone = history.Undo();
            const auto record = TakeResult(target, TASK_RESULT_UNDO);
            const bench::Span span = timer.Stop();
            return undone && record && record->path == m_info.workingPath ? span : bench::Span{};
        });
        RemoveEditResult();
        return m;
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

    // xfs_io copying the ranges the cut copies, from the same positions to the
    // same positions, each with one copy_file_range as cp makes: what the
    // kernel's own copy costs for this shift.
    std::vector<std::string> PeerCutRanges(const std::string& output) const {
        const std::uint64_t frameBytes = 2u * std::uint64_t(m_info.channels);
        const std::uint64_t head = EditBegin() * frameBytes;
        const std::uint64_t tail = (EditBegin() + std::uint64_t(m_info.sampleRate)) * frameBytes;
        const std::uint64_t total = std::uint64_t(m_info.decodedFrames) * frameBytes;
        const auto range = [&](std::uint64_t from, std::uint64_t to, std::uint64_t bytes) {
            return "copy_range -s " + std::to_string(from) + " -d " + std::to_string(to) +
                   " -l " + std::to_string(bytes) + " " + Working();
        };
        return {"xfs_io", "-f", "-c", range(0, 0, head), "-c",
                range(tail, head, total - tail), output};
    }

    const std::string& Source() const { return m_source; }

private:
    // A new file under the same name, never a truncation or a rename over the
    // old one: those make ext4 write the new file out at its close.
    bool RewriteWorkingFile() const {
        const std::string working = Working();
        std::FILE* in = std::fopen(working.c_str(), "rb");
        if (!in || std::remove(working.c_str()) != 0) {
            if (in)
                std::fclose(in);
            return false;
        }
        std::FILE* out = std::fopen(working.c_str(), "wb");
        // Written out in MiB pieces, as the import's writer does (the C library
        // takes a buffer's size only with the buffer itself).
        std::vector<char> buffer(kImportWriteBytes);
        if (out)
            std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
        std::vector<char> second(std::size_t(m_info.sampleRate) * m_info.channels * 2);
        bool ok = out != nullptr;
        while (ok) {
            const std::size_t n = std::fread(second.data(), 1, second.size(), in);
            ok = std::fwrite(second.data(), 1, n, out) == n;
            if (n < second.size())
                break;
        }
        ok = !std::ferror(in) && ok;
        std::fclose(in);
        return out && std::fclose(out) == 0 && ok;
    }

    bool DropWorkingFile() const {
        const int fd = open(Working().c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && fdatasync(fd) == 0 &&
                        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        if (fd >= 0)
            close(fd);
        return ok;
    }

    // Each edit writes a new result, as the peer's cp does: emptying the last
    // one makes the file system write the new one out at its close.
    void RemoveEditResult() const {
        std::error_code ec;
        fs::remove(EditPath(), ec);
        fs::remove(EditPath() + ".block", ec);
    }
    std::string EditPath() const { return Path("cut.pcm"); }

    std::wstring ClipPath() const { return Utf8ToWide(Path("clip.pcm")); }

    // The first frame of the second every edit changes.
    std::uint64_t EditBegin() const { return std::uint64_t(m_info.decodedFrames) / 2; }

    std::shared_ptr<IAction> MakeCut() const {
        auto cut = std::make_shared<CActionCut>();
        cut->clipPath = ClipPath();
        return cut;
    }

    // The edit in a child of its own, which writes a result framesLost
    // frames shorter than the working file.
    bench::Measure TimeEdit(const std::shared_ptr<IAction>& edit, std::uint64_t framesLost) const {
        const bench::Measure m = bench::RunOwnCpuInChild([&] {
            CRecordingTarget target;
            CActionHistory history;
            return EditThroughHistory(target, history, edit, framesLost);
        });
        RemoveEditResult();
        return m;
    }

    // An edit of the second in the middle as the main window runs it: a job
    // through the history whose result is posted to the window. Times the job;
    // the peak build of the result that it starts is waited for untimed.
    bench::Span EditThroughHistory(CRecordingTarget& target, CActionHistory& history,
                                   const std::shared_ptr<IAction>& edit,
                                   std::uint64_t framesLost) const {
        history.SetImportedFile(m_info);
        edit->before.OpenPcm(m_info.workingPath, m_info.sampleRate, m_info.channels);
        edit->sourcePath = m_info.workingPath;
        edit->resultPath = Utf8ToWide(EditPath());
        edit->begin = std::int64_t(EditBegin());
        edit->end = edit->begin + m_info.sampleRate - 1;
        edit->window = target.Handle();
        const bench::SpanTimer timer;
        history.SubmitTask(
            true, std::make_shared<CTaskEffect>(target.Handle(), kViewWidth, edit, &history));
        const bench::Span span = timer.Stop();
        const auto record = TakeResult(target, TASK_RESULT_EDIT);
        if (!record || record->status != STATE_DONE || history.GetCount() != 1 ||
            record->doc.File().GetFrames() + framesLost != std::uint64_t(m_info.decodedFrames))
            return {};
        WaitForPeaks(record->doc);
        return span;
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

const SourceState kSourceStates[] = {SourceState::Written, SourceState::Cold};

const char* StateName(SourceState state) {
    return state == SourceState::Written ? "written" : "cold";
}

// As bench::CompareAll, with each run of every step meeting the working file
// in the same state.
std::vector<bench::Measure> CompareAllFrom(const Session& s, SourceState state, int runs,
                                           const std::vector<std::function<bench::Measure()>>& steps,
                                           double cheapSeconds = 1e9) {
    std::vector<std::function<bench::Measure()>> prepared;
    for (const auto& step : steps)
        prepared.push_back(
            [&s, state, &step] { return s.PrepareSource(state) ? step() : bench::Measure{}; });
    return bench::CompareAll(runs, prepared, cheapSeconds);
}

// The same with one peer.
std::pair<bench::Measure, bench::Measure>
CompareFrom(const Session& s, SourceState state, int runs,
            const std::function<bench::Measure()>& ours,
            const std::function<bench::Measure()>& peer, double cheapSeconds = 1e9) {
    const auto best = CompareAllFrom(s, state, runs, {ours, peer}, cheapSeconds);
    return {best[0], best[1]};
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
        std::printf("%-22s ours %.0f MiB/s, cat %.0f MiB/s\n", "", mib / peaks.first.seconds,
                    mib / peaks.second.seconds);

    // The peer is the window reading the audio again.
    Row("install at once",
        bench::Compare(
            runs, [&] { return s.Install(false, false); }, [&] { return s.Install(false, true); }));
    Row("install late",
        bench::Compare(
            runs, [&] { return s.Install(true, false); }, [&] { return s.Install(true, true); }));

    const std::string copy = s.Path("peer.pcm");
    const auto cp = [&] { return RunAndRemove({"cp", "--", working, copy}, copy); };
    const auto ranges = [&] { return RunAndRemove(s.PeerCutRanges(copy), copy); };
    // One cut of ours per round against both peers, so both rows share its runs.
    for (const SourceState state : kSourceStates) {
        const auto best = CompareAllFrom(s, state, runs, {[&] { return s.Cut(); }, cp, ranges});
        const std::string row = std::string("cut 1 s ") + StateName(state);
        Row(row, {best[0], best[1]});
        Row(row + "/xfs_io", {best[0], best[2]});
    }
    for (const SourceState state : kSourceStates)
        Row(std::string("paste 1 s ") + StateName(state),
            CompareFrom(s, state, runs, [&] { return s.Paste(); }, cp));
    const bench::Measure undo = bench::Best(runs, [&] { return s.Undo(); });
    bench::PrintRow("undo", undo, std::nullopt);
    if (undo.ok)
        std::printf("%-22s %.3f ms\n", "", undo.seconds * 1000);

    for (const Target& t : kTargets) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.ext) == only.end())
            continue;
        const std::string ours = s.Path(std::string("ours.") + t.ext);
        const std::string peer = s.Path(std::string("peer.") + t.ext);
        // One export of ours first: its output gives the peer its rate and channels.
        if (!s.Export(t, ours).ok) {
            std::printf("%-22s failed\n", (std::string("export ") + t.ext).c_str());
            continue;
        }
        // A wav at the working file's own rate and channels is a header and the
        // working file: the peer is a copy of it.
        const bool copyPeer = std::string(t.ext) == "wav";
        const std::vector<std::string> peerArgs =
            copyPeer ? std::vector<std::string>{"cp", "--", working, peer}
                     : s.PeerExport(t, ours, peer);
        // Both write a new file each run: replacing a file makes the file system
        // write the new one out first, which would be timed for one side only.
        std::error_code ec;
        fs::remove(ours, ec);
        const auto ourExport = [&] {
            const bench::Measure m = s.Export(t, ours);
            fs::remove(ours, ec);
            return m;
        };
        const auto peerExport = [&] { return RunAndRemove(peerArgs, peer); };
        const std::string row = std::string("export ") + t.ext;
        if (!copyPeer) {
            Row(row, bench::Compare(runs, ourExport, peerExport, kCheapSeconds));
            continue;
        }
        for (const SourceState state : kSourceStates)
            Row(row + "/cp " + StateName(state),
                CompareFrom(s, state, runs, ourExport, peerExport, kCheapSeconds));
    }
    std::printf("%-22s %.1f%% of the working file was in the page cache after it was dropped\n",
                "", 100 * s.CachedShareWhenCold());
}

// The import of an audio file, then everything after it.
int RunOnFile(const std::string& source, int runs, const std::vector<std::string>& only) {
    Session s(source);
    if (!s.Ready()) {
        std::fprintf(stderr, "cannot make a scratch folder in the temp folder\n");
        return 1;
    }
    std::printf("load average %s; each step's child starts with this process's %ld KiB\n",
                bench::LoadAverage().c_str(), bench::PrivateKiB());
    bench::PrintHeader();

    // Our last import leaves the working file that the later steps use.
    const std::string peerRaw = s.Path("peer.raw");
    Row("import",
        bench::Compare(
            runs, [&] { return s.Import(); },
            [&] {
                return bench::RunProgram(Ffmpeg({"-i", s.Source(), "-f", "s16le", peerRaw}));
            }));
    const auto [rate, channels] = StreamFormat(source);
    if (!s.TakeWorkingFile(rate, channels)) {
        std::fprintf(stderr, "cannot import %s\n", s.Source().c_str());
        return 1;
    }
    std::printf("%-22s %.1f min, %d Hz x %d; working file %ju bytes, ffmpeg's %ju (%s)\n", "",
                double(s.Info().decodedFrames) / s.Info().sampleRate / 60, s.Info().sampleRate,
                s.Info().channels, uintmax_t(fs::file_size(s.Working())),
                uintmax_t(fs::file_size(peerRaw)),
                SameBytes(s.Working(), peerRaw) ? "identical" : "different");
    fs::remove(peerRaw);

    RunEditsAndExports(s, runs, only);
    std::printf("load average %s\n", bench::LoadAverage().c_str());
    return 0;
}

// Free bytes of the volume that holds path; 0 when unknown.
std::uint64_t FreeBytes(const std::string& path) {
    struct statvfs st {};
    return statvfs(path.c_str(), &st) == 0 ? std::uint64_t(st.f_bavail) * st.f_frsize : 0;
}

// A generated working file of each length in turn, each removed before the next.
int RunGenerated(const std::vector<Generated>& files, int runs,
                 const std::vector<std::string>& only) {
    int failed = 0;
    for (const Generated& g : files) {
        Session s("");
        const auto frames = std::uint64_t(g.hours * 3600 * g.rate);
        const std::uint64_t bytes = frames * std::uint64_t(g.channels) * 2;
        // The working file and one copy of it (a cut's result, cp's copy or a
        // wav export) exist at once, with room to spare for the rest.
        const std::uint64_t needed = 2 * bytes + (std::uint64_t{2} << 30);
        std::printf("\n%.1f h generated, %d Hz x %d: %.2f GB working file\n", g.hours, g.rate,
                    g.channels, double(bytes) / 1e9);
        if (!s.Ready() || FreeBytes(s.Path("")) < needed) {
            std::printf("skipped: %.1f GB free in the temp folder, %.1f GB needed\n",
                        double(FreeBytes(s.Path(""))) / 1e9, double(needed) / 1e9);
            ++failed;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!s.GenerateWorkingFile(frames, g) || !s.TakeWorkingFile(g.rate, g.channels)) {
            std::printf("cannot write the working file\n");
            ++failed;
            continue;
        }
        std::printf("written in %.1f s; load average %s\n", bench::Since(start),
                    bench::LoadAverage().c_str());
        bench::PrintHeader();
        RunEditsAndExports(s, runs, only);
        std::printf("load average %s\n", bench::LoadAverage().c_str());
    }
    return failed == 0 ? 0 : 1;
}

// "1,10,1@96000/8": lengths in hours, each with an optional rate and channel count.
std::vector<Generated> ParseHours(const std::string& list) {
    std::vector<Generated> files;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        Generated g;
        g.hours = std::atof(item.c_str());
        const std::size_t at = item.find('@');
        const std::size_t slash = item.find('/', at);
        if (at != std::string::npos && slash != std::string::npos) {
            g.rate = std::atoi(item.c_str() + at + 1);
            g.channels = std::atoi(item.c_str() + slash + 1);
        }
        if (g.hours > 0 && g.rate > 0 && g.channels > 0)
            files.push_back(g);
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    const bool generated = argc > 2 && std::string(argv[1]) == "--hours";
    const int first = generated ? 3 : 2; // the first argument after the input
    if (argc < first || (generated && ParseHours(argv[2]).empty())) {
        std::fprintf(stderr,
                     "usage: %s AUDIO_FILE [RUNS [FORMAT...]]\n"
                     "       %s --hours H[@RATE/CHANNELS][,...] [RUNS [FORMAT...]]\n",
                     argv[0], argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const int runs = argc > first ? std::max(1, std::atoi(argv[first])) : 3;
    std::vector<std::string> only(argv + std::min(argc, first + 1), argv + argc);
    if (!generated)
        return RunOnFile(argv[1], runs, only);
    // Hours of audio make the other formats' exports take many minutes.
    if (only.empty())
        only = {"wav"};
    return RunGenerated(ParseHours(argv[2]), runs, only);
}
