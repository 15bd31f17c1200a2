/*
 * Runs edit actions through failure paths that must leave the temp folder as it was: a cancel at
 * the first progress message on a long source, a write that hits a file size limit, a cancel while
 * a second sound is being converted, and selections outside the source. Each factory builds one
 * action set up against the test's folder. NamedAction pairs the factory with a name so the
 * parameterised gtest cases carry readable names. Every test writes its inputs, calls Prepare,
 * runs Do, and then checks the return code, that no result exists, and that Leftovers names no
 * file beyond the inputs the test wrote itself.
 */
#include "EditActionTestUtil.h"
#include "FileSizeLimit.h"
#include "RampFile.h"
#include "SignalProbe.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CActionChangeSpeed.h"
#include "engine/actions/CActionCut.h"
#include "engine/actions/CActionCutOut.h"
#include "engine/actions/CActionFading.h"
#include "engine/actions/CActionInserFile.h"
#include "engine/actions/CActionInserMute.h"
#include "engine/actions/CActionMixer.h"
#include "engine/actions/CActionPaste.h"
#include "engine/actions/CActionRemoveMute.h"
#include "engine/actions/CActionSoundTouch.h"
#include "engine/effects/CActionNoiseReduction.h"
#include "engine/effects/CActionNyquist.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kLongFrames = 8 * 1024 * 1024; // about three minutes of stereo

// Pairs a test name with a factory; make receives the fixture's folder so actions that read a
// second file can point at in.wav or copy.pcm there.
struct NamedAction {
    const char* name;
    std::function<std::shared_ptr<IAction>(const CTempDir&)> make;
};

// Lets gtest print a parameter by its name instead of its raw bytes in test names and failure
// messages.
[[maybe_unused]] void PrintTo(const NamedAction& action, std::ostream* out) {
    *out << action.name;
}

std::shared_ptr<IAction> Volume(const CTempDir&) {
    auto a = std::make_shared<CActionChangeSound>();
    a->gain = 128;
    return a;
}

std::shared_ptr<IAction> Speed(const CTempDir&) {
    auto a = std::make_shared<CActionChangeSpeed>();
    a->ratio = 0.8f;
    return a;
}

std::shared_ptr<IAction> Tempo(const CTempDir&) {
    auto a = std::make_shared<CActionSoundTouch>();
    a->mode = CActionSoundTouch::kTempo;
    a->tempoChange = 25;
    return a;
}

std::shared_ptr<IAction> Pitch(const CTempDir&) {
    auto a = std::make_shared<CActionSoundTouch>();
    a->mode = CActionSoundTouch::kPitch;
    a->pitchChange = -3;
    return a;
}

// Reads in.wav, which the long and full-disk tests write as a copy of the source and the
// conversion test writes as a long mono sound.
std::shared_ptr<IAction> InsertFile(const CTempDir& dir) {
    auto a = std::make_shared<CActionInserFile>();
    a->insertPath = dir / "in.wav";
    return a;
}

std::shared_ptr<IAction> MixFile(const CTempDir& dir) {
    auto a = std::make_shared<CActionMixer>();
    a->fromFile = true;
    a->volume = 80;
    a->secondPath = dir / "in.wav";
    return a;
}

// Unlike MixFile it leaves fromFile unset and reads raw copy.pcm, whose rate and channels the
// tests give in copy.pcm.fmt beside it.
std::shared_ptr<IAction> MixClip(const CTempDir& dir) {
    auto a = std::make_shared<CActionMixer>();
    a->secondPath = dir / "copy.pcm";
    return a;
}

std::shared_ptr<IAction> Fade(const CTempDir&) {
    return std::make_shared<CActionFading>();
}

std::shared_ptr<IAction> Silence(const CTempDir&) {
    auto a = std::make_shared<CActionInserMute>();
    a->seconds = 60;
    return a;
}

std::shared_ptr<IAction> Unmute(const CTempDir&) {
    return std::make_shared<CActionRemoveMute>();
}

// Cut and Paste both take clipPath, so one template serves both factories.
template <class Clip> std::shared_ptr<IAction> ClipAction(const CTempDir& dir) {
    auto a = std::make_shared<Clip>();
    a->clipPath = dir / "copy.pcm";
    return a;
}

std::shared_ptr<IAction> Trim(const CTempDir&) {
    return std::make_shared<CActionCutOut>();
}

std::shared_ptr<IAction> NoiseCapture(const CTempDir&) {
    return std::make_shared<CActionNoiseReduction>();
}

// The format set here matches the 4000-frame stereo ramp at 8000 Hz that EditRefusalTest prepares,
// the only suite that lists this factory.
std::shared_ptr<IAction> VoiceRemoval(const CTempDir& dir) {
    auto a = std::make_shared<CActionNyquist>();
    a->mediaInfo.SetFormat(8000, 16, 2, 4000);
    a->programFolder = dir / "";
    return a;
}

class EditFailureTest : public EditActionTest, public ::testing::WithParamInterface<NamedAction> {};

} // namespace

class LongEditTest : public EditFailureTest {};

TEST_P(LongEditTest, CancelAtFirstProgressLeavesNothing) {
    const auto samples = SineFrames(kLongFrames, 44100, {440, 660});
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, samples);
    auto action = GetParam().make(dir);
    // End is the last frame, kLongFrames - 1, and not one past it: EditRefusalTest shows that an
    // end equal to the frame count is refused.
    Prepare(*action, samples, 2, 44100, 0, kLongFrames - 1);
    CancelAtFirstProgress(*action);
    // in.wav is the test's own input, so it is excluded from the leftovers.
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Actions, LongEditTest,
                         ::testing::Values(NamedAction{"Volume", Volume},
                                           NamedAction{"Speed", Speed}, NamedAction{"Tempo", Tempo},
                                           NamedAction{"Pitch", Pitch},
                                           NamedAction{"InsertFile", InsertFile},
                                           NamedAction{"MixFile", MixFile}),
                         [](const auto& info) { return std::string(info.param.name); });

class FullDiskEditTest : public EditFailureTest {};

TEST_P(FullDiskEditTest, FailedWriteIsAFailedEdit) {
    const auto samples = SineFrames(200000, 44100, {440, 660});
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, samples);
    auto withSilence = samples;
    // The zeroed samples 1000..49999 are interleaved stereo, so frames 500..24999 are silent,
    // starting exactly at begin, which gives Unmute a run to remove.
    std::fill(withSilence.begin() + 1000, withSilence.begin() + 50000, 0);
    auto action = GetParam().make(dir);
    Prepare(*action, withSilence, 2, 44100, 500, 150000);
    {
        // The limit lasts only for this block, so HasResult and Leftovers below run without it.
        CFileSizeLimit full(500000); // the source is 800,000 bytes
        // -1 is the failed-edit code, the same one the cancel and refusal tests expect.
        EXPECT_EQ(action->Do(), -1);
    }
    EXPECT_FALSE(HasResult());
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FullDiskEditTest,
    ::testing::Values(NamedAction{"Volume", Volume}, NamedAction{"Speed", Speed},
                      NamedAction{"Tempo", Tempo}, NamedAction{"Pitch", Pitch},
                      NamedAction{"InsertFile", InsertFile}, NamedAction{"MixFile", MixFile},
                      NamedAction{"Fade", Fade}, NamedAction{"Silence", Silence},
                      NamedAction{"Unmute", Unmute}),
    [](const auto& info) { return std::string(info.param.name); });

// The second sound is long, mono and at 8 kHz, so bringing it to the document's
// format takes far longer than the time a cancel is given.
struct ConversionCase {
    NamedAction action;
    const char* convertedName; // appears when the conversion starts
};

[[maybe_unused]] void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.action.name;
}

class ConversionCancelTest : public EditActionTest,
                             public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionCancelTest, CancelDuringConversionStopsTheEdit) {
    // 8000 × 1200 frames are twenty minutes of mono at 8 kHz, written both as a WAV for InsertFile
    // and MixFile and as raw PCM with a format file for MixClip.
    const auto second = SineFrames(8000 * 1200, 8000, {440});
    WriteWav(dir / "in.wav", 8000, 1, 1, 16, second);
    WriteRaw(dir / "copy.pcm", second);
    std::ofstream(dir.Path() / "copy.pcm.fmt") << "rate=8000\nchannels=1\n";
    auto action = GetParam().action.make(dir);
    Prepare(*action, RampSamples(0, 400000), 2, 44100, 1000, 300000);

    using Clock = std::chrono::steady_clock;
    int rc = 0;
    // rc is written by the worker and read only after join, which orders the two accesses.
    std::thread worker([&] { rc = action->Do(); });
    const auto converted = dir.Path() / GetParam().convertedName;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Polls until the converted file named by the case appears; if 60 s pass first, the cancel
    // still goes ahead and the expectations below decide the outcome.
    while (!std::filesystem::exists(converted) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    action->Cancel();
    worker.join();
    // The cancel must not remove the second sound the action was reading.
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "in.wav"));
    EXPECT_EQ(rc, -1);
    EXPECT_FALSE(HasResult());
    // A cancel leaves ErrorText empty, unlike a refusal, which sets a reason.
    EXPECT_TRUE(action->ErrorText().empty());
    EXPECT_EQ(Leftovers({"in.wav", "copy.pcm", "copy.pcm.fmt"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Actions, ConversionCancelTest,
                         ::testing::Values(ConversionCase{{"InsertFile", InsertFile},
                                                          "insert1.pcm"},
                                           ConversionCase{{"MixFile", MixFile}, "insert1.pcm"},
                                           ConversionCase{{"MixClip", MixClip}, "mix.pcm"}),
                         [](const auto& info) { return std::string(info.param.action.name); });

// Frames outside the source are refused, not cut short, and the user is told why.
class EditRefusalTest : public EditFailureTest {
protected:
    static constexpr std::int64_t kFrames = 4000;
    // The reason the action gives for frames begin .. end of a short ramp;
    // it must write nothing.
    std::wstring Refused(std::int64_t begin, std::int64_t end, bool dropSource = false) {
        // Each call builds a fresh action, but the folder and its files carry over between the
        // four checks, which is why every call must leave nothing new behind.
        auto action = GetParam().make(dir);
        Prepare(*action, RampSamples(0, kFrames), 2, 8000, begin, end);
        // Removing src.pcm after Prepare leaves the action's fields naming a source that is gone.
        if (dropSource)
            std::filesystem::remove(dir.Path() / "src.pcm");
        EXPECT_EQ(action->Do(), -1);
        EXPECT_FALSE(HasResult());
        EXPECT_EQ(Leftovers({"copy.pcm", "copy.pcm.fmt"}), std::vector<std::string>{});
        return action->ErrorText();
    }
};

TEST_P(EditRefusalTest, FramesOutsideTheSourceAreRefusedWithAReason) {
    // copy.pcm and its format file give the clip and MixClip cases a clip to read.
    WriteRaw(dir / "copy.pcm", RampSamples(0, 100));
    std::ofstream(dir.Path() / "copy.pcm.fmt") << "rate=8000\nchannels=2\n";
    const std::wstring pastTheEnd = L"The selection reaches past the end of the audio.";
    // With 4000 frames the last frame is 3999, so an end of 4000 is one past it.
    EXPECT_EQ(Refused(kFrames / 2, kFrames), pastTheEnd) << "one past the last frame";
    EXPECT_EQ(Refused(0, kFrames + 10), pastTheEnd);
    // Begin after end selects nothing and gets its own reason, not the past-the-end one.
    EXPECT_EQ(Refused(300, 200), L"No frames of the audio are selected.") << "reversed";
    EXPECT_EQ(Refused(0, 100, true), L"The working file of the audio is missing.");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EditRefusalTest,
    ::testing::Values(NamedAction{"Cut", ClipAction<CActionCut>}, NamedAction{"Trim", Trim},
                      NamedAction{"Paste", ClipAction<CActionPaste>}, NamedAction{"Fade", Fade},
                      NamedAction{"Unmute", Unmute}, NamedAction{"Volume", Volume},
                      NamedAction{"Speed", Speed}, NamedAction{"Tempo", Tempo},
                      NamedAction{"MixClip", MixClip}, NamedAction{"NoiseCapture", NoiseCapture},
                      NamedAction{"VoiceRemoval", VoiceRemoval}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditActionTest, ASilenceInsertPastTheEndOrOfNoLengthSaysWhy) {
    // Begin and end are both at, so the selection is a single insert position.
    const auto refused = [&](std::int64_t at, double seconds) {
        CActionInserMute silence;
        silence.seconds = seconds;
        Prepare(silence, RampSamples(0, 4000), 2, 8000, at, at);
        EXPECT_EQ(silence.Do(), -1);
        EXPECT_FALSE(HasResult());
        return silence.ErrorText();
    };
    // The source holds 4000 frames, so position 4001 lies past its end.
    EXPECT_EQ(refused(4001, 1.0), L"The insert position lies past the end of the audio.");
    EXPECT_EQ(refused(0, -1.0), L"The length of the silence is not valid.");
}
