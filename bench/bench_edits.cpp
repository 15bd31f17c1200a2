// Times each edit action on ten minutes of stereo 44.1 kHz audio against sox
// and soundstretch doing the same work on the same input, and measures how long
// the long actions take to stop after a cancel.
#include "bench/BenchUtil.h"
#include "engine/EngineMessages.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CActionChangeSpeed.h"
#include "engine/actions/CActionFading.h"
#include "engine/actions/CActionInserFile.h"
#include "engine/actions/CActionInserMute.h"
#include "engine/actions/CActionMixer.h"
#include "engine/actions/CActionRemoveMute.h"
#include "engine/actions/CActionSoundTouch.h"
#include "engine/actions/GainQ8.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "platform/messages/RecordingTarget.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// One benchmark row: the action factory, the peer's label, its command words, and whether the
// cancel test applies.
struct Edit {
    std::string name;
    // Makes a fresh action for each run, since every run happens in a child process of its own.
    std::function<std::shared_ptr<IAction>()> make;
    std::string peer;
    std::vector<std::string> peerArgs; // "{name}" stands for a scratch file
    // Only cancelable edits get a cancel-latency line, and only once for each name.
    bool cancelable;
};

// Music-like content with half a second of digital silence every five seconds.
std::int16_t Content(std::uint64_t frame, int channel) {
    // Example: frames 0 to 22049 of every 220500-frame block are zero, which is the first half
    // second of every five.
    if (frame % (5 * kRate) < kRate / 2)
        return 0;
    const double t = double(frame) / kRate;
    // Channel 0 gets a 220 Hz tone and channel 1 a 330 Hz tone, both with a 1375 Hz tone added,
    // plus a frame-dependent term from -1000 to 1000. The peak is at most 10000, well within
    // int16.
    const double v = 6000 * std::sin(2 * std::numbers::pi * (220 + 110 * channel) * t) +
                     3000 * std::sin(2 * std::numbers::pi * 1375 * t) +
                     double((frame * 2654435761u >> 7) % 2001) - 1000;
    return static_cast<std::int16_t>(v);
}

// Streams frames of Content (from frame offset on) to a raw file, so that the
// bench process itself stays small.
bool WriteRaw(const std::string& path, std::uint64_t frames, std::uint64_t offset) {
    // trunc replaces any file left by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::int16_t> block;
    for (std::uint64_t f = 0; f < frames && out;) {
        block.clear();
        // Blocks of up to 65536 frames (256 KiB of interleaved samples) keep memory bounded
        // whatever the length.
        for (int i = 0; i < 65536 && f < frames; ++i, ++f)
            for (int c = 0; c < kChannels; ++c)
                block.push_back(Content(f + offset, c));
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 2));
    }
    // False if the file couldn't be opened or any write failed.
    return static_cast<bool>(out);
}

// sox reading the raw file of the benchmark's format.
std::vector<std::string> SoxRaw(const std::string& raw) {
    // These format flags must match kRate, kChannels and Content's signed 16-bit samples.
    return {"sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", raw};
}

class Bench {
public:
    explicit Bench(std::uint64_t frames) : m_frames(frames) {}

    // Writes the source and a half-length second input that starts at a different frame offset,
    // then converts both to wav with sox for the peers that read wav. The 48 kHz copy feeds the
    // rate-converting insert. The chain stops at the first failure.
    bool Prepare() {
        std::printf("writing %llu frames of stereo 44.1 kHz (%.1f MB)\n",
                    static_cast<unsigned long long>(m_frames), m_frames * 4 / 1e6);
        // sox takes the input, then the output, then the effects; quiet hides its output.
        const auto wav = [this](const std::string& raw, const std::string& out,
                                std::initializer_list<std::string> effect) {
            auto args = SoxRaw(Path(raw));
            args.push_back(Path(out));
            args.insert(args.end(), effect);
            return bench::RunProgram(args, true).ok;
        };
        return WriteRaw(Path("src.pcm"), m_frames, 0) &&
               WriteRaw(Path("second.pcm"), m_frames / 2, 12345) && wav("src.pcm", "src.wav", {}) &&
               wav("second.pcm", "second.wav", {}) &&
               wav("second.pcm", "second48.wav", {"rate", "48000"});
    }

    // Every path lies in the scratch folder, so removing the Bench removes them all.
    std::string Path(const std::string& name) const { return m_scratch.Path(name); }

    // The action set up on the whole source, as the main window does.
    void SetUp(IAction& action, std::int64_t begin, std::int64_t end) const {
        // Path("") yields the scratch folder itself, ending in a separator.
        g_strTempFolder = Utf8ToWide(Path(""));
        action.before.OpenPcm(Utf8ToWide(Path("src.pcm")), kRate, kChannels);
        action.sourcePath = Utf8ToWide(Path("src.pcm"));
        action.resultPath = Utf8ToWide(Path("result.pcm"));
        action.begin = begin;
        // Callers pass 0 and frames - 1 for the whole source, so end is the last frame's index.
        action.end = end;
    }

    bench::Measure RunOurs(const Edit& edit) const {
        // The action is made and run inside the child, so its memory and time count on their own;
        // only a Do result of 0 is a success.
        const bench::Measure m = bench::RunInChild([&] {
            auto action = edit.make();
            SetUp(*action, 0, static_cast<std::int64_t>(m_frames) - 1);
            return action->Do() == 0;
        });
        // Removed in the parent after each run so that the next run starts without a result file.
        std::remove(Path("result.pcm").c_str());
        return m;
    }

    // The peer's command with "{name}" words replaced by scratch paths.
    bench::Measure RunPeer(const Edit& edit) const {
        std::vector<std::string> args;
        for (const std::string& word : edit.peerArgs) {
            // Only words wrapped in braces with at least one character inside are paths; for
            // example, {src.pcm} becomes the scratch path of src.pcm.
            const bool path = word.size() > 2 && word.front() == '{' && word.back() == '}';
            args.push_back(path ? Path(word.substr(1, word.size() - 2)) : word);
        }
        const bench::Measure m = bench::RunProgram(args, true);
        // Both possible peer outputs are removed, whichever one the peer wrote.
        std::remove(Path("peer.pcm").c_str());
        std::remove(Path("peer.wav").c_str());
        return m;
    }

    // From Cancel to the end of Do, cancelling at the first progress, as text;
    // an action that finished its result before the cancel took says so.
    std::string CancelLatency(const Edit& edit) const {
        // Only the time from Cancel to the worker's end is kept; the CPU time and memory of this
        // run are not reported.
        const bench::Measure m = bench::RunTimedInChild([&] {
            CRecordingTarget target;
            auto action = edit.make();
            SetUp(*action, 0, static_cast<std::int64_t>(m_frames) - 1);
            // Progress messages go to the recording target, and its first UM_PROGRESS shows that
            // Do is under way.
            action->window = target.Handle();
            // Do runs on a worker thread so that this thread can cancel it midway.
            std::thread worker([&] { action->Do(); });
            target.WaitFor(UM_PROGRESS);
            const auto cancelled = std::chrono::steady_clock::now();
            action->Cancel();
            worker.join();
            // The non-negative seconds make the child succeed and are sent back as the span.
            return bench::Since(cancelled);
        });
        // A cancelled action leaves no result behind.
        std::error_code ignored;
        // remove returns true only if a result file existed, meaning the action completed despite
        // the cancel; the file is cleared either way.
        const bool finished = std::filesystem::remove(Path("result.pcm"), ignored);
        if (!m.ok)
            return "failed";
        if (finished)
            return "finished before the cancel took";
        char text[32];
        // For example, 0.0123 s prints as "    12.3 ms", eight characters wide before the unit.
        std::snprintf(text, sizeof text, "%8.1f ms", 1000 * m.seconds);
        return text;
    }

private:
    // Declared before m_frames, so the folder exists first; its destructor removes every input and
    // output.
    bench::ScratchDir m_scratch;
    std::uint64_t m_frames;
};

// Wraps a setter of the concrete action's fields into a factory that returns a new, configured
// action as an IAction; the factory keeps a copy of the setter.
template <class Action, class Setter> std::function<std::shared_ptr<IAction>()> Make(Setter set) {
    return [set] {
        auto a = std::make_shared<Action>();
        set(*a);
        return std::shared_ptr<IAction>(a);
    };
}

// sox reading the raw source and writing a raw result, then the effect.
std::vector<std::string> Sox(std::initializer_list<std::string> effect) {
    // RunPeer replaces {src.pcm} and {peer.pcm} with scratch paths; the effect words follow the
    // output.
    std::vector<std::string> args = {"sox", "-t",        "raw", "-r",  "44100",
                                     "-e",  "signed",    "-b",  "16",  "-c",
                                     "2",   "{src.pcm}", "-t",  "raw", "{peer.pcm}"};
    args.insert(args.end(), effect);
    return args;
}

std::vector<std::string> SoundStretch(const std::string& change) {
    // soundstretch reads and writes wav, so it uses src.wav and peer.wav.
    return {"soundstretch", "{src.wav}", "{peer.wav}", change};
}

std::vector<Edit> Edits(const Bench& bench, double minutes) {
    const std::wstring second = Utf8ToWide(bench.Path("second.wav"));
    const std::wstring second48 = Utf8ToWide(bench.Path("second48.wav"));
    // The pad position is half the length in seconds: 10 minutes give "60@300", 60 seconds of
    // silence inserted at 300 s.
    const std::string middle = "60@" + std::to_string(static_cast<int>(minutes * 30));
    const auto volume = Make<CActionChangeSound>([](auto& a) { a.gain = VolumeGainQ8(50); });
    // The tempo and pitch factories are each reused by two rows of the same name, one per peer.
    const auto tempo = Make<CActionSoundTouch>([](auto& a) {
        a.mode = CActionSoundTouch::kTempo;
        a.tempoChange = 25;
    });
    const auto pitch = Make<CActionSoundTouch>([](auto& a) {
        a.mode = CActionSoundTouch::kPitch;
        a.pitchChange = 3;
    });
    const auto mix = Make<CActionMixer>([second](auto& a) {
        a.fromFile = true;
        a.secondPath = second;
    });
    // Rows are measured in this order, and the cancel test follows the same order.
    return {
        {"vol 50%", volume, "sox", Sox({"vol", "0.498"}), true},
        {"fade in", Make<CActionFading>([](auto& a) { a.fadeIn = true; }), "sox",
         Sox({"fade", "t", std::to_string(minutes * 60)}), false},
        {"speed+100", Make<CActionChangeSpeed>([](auto& a) { a.ratio = 0.5f; }), "sox",
         Sox({"speed", "2", "rate", "-v", "44100"}), true},
        {"tempo+25", tempo, "sox", Sox({"tempo", "1.25"}), true},
        {"tempo+25", tempo, "stretch", SoundStretch("-tempo=25"), true},
        {"pitch+3", pitch, "sox", Sox({"pitch", "300"}), true},
        {"pitch+3", pitch, "stretch", SoundStretch("-pitch=3"), true},
        {"unmute", Make<CActionRemoveMute>([](auto&) {}), "sox",
         Sox({"silence", "-l", "1", "0.001", "0.03%", "-1", "0.001", "0.03%"}), false},
        {"mix file",
         mix,
         "sox -m",
         {"sox", "-m", "{src.wav}", "{second.wav}", "-t", "raw", "{peer.pcm}"},
         true},
        {"ins file",
         Make<CActionInserFile>([second](auto& a) { a.insertPath = second; }),
         "sox",
         {"sox", "{src.wav}", "{second.wav}", "-t", "raw", "{peer.pcm}"},
         true},
        // The inserted file needs a rate conversion first; the peer does only that.
        {"ins 48k",
         Make<CActionInserFile>([second48](auto& a) { a.insertPath = second48; }),
         "sox",
         {"sox", "{second48.wav}", "-t", "raw", "{peer.pcm}", "rate", "44100"},
         true},
        {"ins 60s", Make<CActionInserMute>([](auto& a) { a.seconds = 60; }), "sox",
         Sox({"pad", middle}), false},
    };
}

} // namespace

int main(int argc, char** argv) {
    // Arguments are the minutes of audio (default 10) and the number of runs (default 3, at least
    // 1).
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Example: 10 minutes give 26,460,000 frames, about 105.8 MB of raw stereo 16-bit audio.
    Bench bench(static_cast<std::uint64_t>(minutes * 60 * kRate));
    if (!bench.Prepare()) {
        std::fprintf(stderr,
                     "cannot write the input files (are sox and soundstretch installed?)\n");
        return 1;
    }
    std::printf("both sides start from this process's %ld KiB of private memory\n",
                bench::PrivateKiB());
    bench::PrintHeader();
    const std::vector<Edit> edits = Edits(bench, minutes);
    for (const Edit& edit : edits) {
        const auto [ours, peer] = bench::Compare(
            runs, [&] { return bench.RunOurs(edit); }, [&] { return bench.RunPeer(edit); });
        // The row label joins the action name and the peer label, such as "tempo+25/stretch".
        bench::PrintRow(edit.name + "/" + edit.peer, ours, peer);
    }
    std::printf("\ncancel at the first progress message: time until the action has stopped\n");
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // Skips an edit whose name matches the row before it, so tempo+25 and pitch+3, each listed
        // for two peers, are cancelled once each.
        if (edits[i].cancelable && (i == 0 || edits[i].name != edits[i - 1].name))
            std::printf("%-12s %s\n", edits[i].name.c_str(), bench.CancelLatency(edits[i]).c_str());
    }
    return 0;
}
