/*
 * Runs CNoiseReducer over raw float files in a temporary folder. A ReducerRun first captures a
 * noise profile with doProfile set, then reduces a frame range of another file using that profile.
 * The checks cover the parameters derived at 44100 Hz, the count of windows taken while profiling,
 * how far pure noise drops, a tone that must survive, exact rebuilding at 0 dB for each window
 * type, the isolate and residue modes, separate stereo channels, and false results when a stop is
 * requested or a file cannot be read or written.
 */
#include "engine/effects/CNoiseReducer.h"

#include "engine/CodecTestUtil.h"
#include "engine/effects/EffectFiles.h"

#include <gtest/gtest.h>

namespace {

constexpr double kRate = 44100.0;

// Capture must run before Reduce, because Reduce dereferences profile and only Capture creates it.
// The settings object is shared between the two, so a test can change it between calls; Capture
// sets doProfile to 1 and Reduce sets it to 0.
struct ReducerRun {
    CTempDir dir;
    NoiseReductionSettings settings;
    std::shared_ptr<Statistics> profile;
    int channels = 1;

    // Captures a profile over the whole of the interleaved samples.
    bool Capture(const std::vector<float>& noise) {
        WriteFloats(dir / "noise.f32", noise);
        settings.doProfile = 1;
        // Each capture makes a new Statistics object, so a second Capture starts from zero and
        // does not add to the first. ProfileCountsWholeWindowsOnly relies on this when it expects
        // 4 windows after a run that counted 0.
        profile = std::make_shared<Statistics>(kRate, settings.WindowSize(), settings.windowType);
        CNoiseReducer reducer(kRate, channels, settings, nullptr);
        const int64_t frames = static_cast<int64_t>(noise.size()) / channels;
        // Profiling passes an empty output path. The frame count is the number of interleaved
        // samples divided by channels, so 264600 stereo samples give 132300 frames.
        return reducer.ProcessFile(dir / "noise.f32", L"", *profile, 0, frames);
    }

    // Reduces frames [first, first + count) and returns the whole output file.
    std::vector<float> Reduce(const std::vector<float>& input, int64_t first, int64_t count,
                              bool* ok = nullptr, CNoiseReducer::ProgressFn progress = nullptr) {
        WriteFloats(dir / "in.f32", input);
        settings.doProfile = 0;
        CNoiseReducer reducer(kRate, channels, settings, std::move(progress));
        const bool done =
            reducer.ProcessFile(dir / "in.f32", dir / "out.f32", *profile, first, count);
        if (ok)
            *ok = done;
        // The whole output file is returned, including frames outside the range, so tests can
        // compare them with the input; if the file is missing, ReadFloats returns an empty vector.
        return ReadFloats(dir / "out.f32");
    }
};

// Converts an amplitude ratio to decibels: 0.5 gives about -6.02 dB and 0.251189 gives -12 dB.
double Db(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace

TEST(CNoiseReducer, DefaultParametersAt44100) {
    NoiseReductionSettings settings;
    settings.doProfile = 0;
    CNoiseReducer r(kRate, 1, settings, nullptr);
    // A step of 512 is a quarter of the 2048 window.
    EXPECT_EQ(r.WindowSize(), 2048);
    EXPECT_EQ(r.StepSize(), 512);
    EXPECT_EQ(r.WindowsToExamine(), 5);
    EXPECT_EQ(r.AttackBlocks(), 2);
    EXPECT_EQ(r.ReleaseBlocks(), 9);
    EXPECT_EQ(r.HistoryLength(), 5);
    // 0.251189 is 10^(-12/20), a 12 dB cut. Attack is 10^(-6/20) per block, so 2 attack blocks
    // give 12 dB. Release is 10^(-1.333/20) per block, so 9 release blocks also add up to 12 dB.
    EXPECT_NEAR(r.NoiseAttenuation(), 0.251189, 1e-6);
    EXPECT_NEAR(r.OneBlockAttack(), 0.501187, 1e-6);
    EXPECT_NEAR(r.OneBlockRelease(), 0.857696, 1e-6);
}

// 2047 samples is one short of a full 2048 window, so no window is counted. 2048 + 3*512 = 3584
// samples hold the first window plus three 512 steps, which makes 4 windows. A positive mean in
// bin 100 shows the bins collected energy.
TEST(CNoiseReducer, ProfileCountsWholeWindowsOnly) {
    ReducerRun run;
    ASSERT_TRUE(run.Capture(GaussianNoise(2047, 0.1f, 1)));
    EXPECT_EQ(run.profile->totalWindows, 0);
    ASSERT_TRUE(run.Capture(GaussianNoise(2048 + 3 * 512, 0.1f, 1)));
    EXPECT_EQ(run.profile->totalWindows, 4);
    EXPECT_GT(run.profile->means[100], 0.0f);
}

TEST(CNoiseReducer, PureNoiseIsLoweredByTheNoiseGain) {
    ReducerRun run;
    ASSERT_TRUE(run.Capture(GaussianNoise(4 * 44100, 0.1f, 11)));
    const std::vector<float> input = GaussianNoise(3 * 44100, 0.1f, 12);
    bool ok = false;
    const int64_t first = 10000, count = 100000;
    const std::vector<float> out = run.Reduce(input, first, count, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size(), input.size());
    // Samples before first and after first + count must come through unchanged.
    EXPECT_TRUE(std::equal(input.begin(), input.begin() + first, out.begin()));
    EXPECT_TRUE(
        std::equal(input.begin() + first + count, input.end(), out.begin() + first + count));
    // The measured span leaves out 4096 samples (two windows) at each edge of the reduced range,
    // so the edges do not affect the RMS. The expected -12 dB matches the default attenuation
    // checked above.
    const double db =
        Db(Rms(out, first + 4096, count - 8192) / Rms(input, first + 4096, count - 8192));
    EXPECT_NEAR(db, -12.0, 1.0);
}

TEST(CNoiseReducer, ToneAboveTheNoiseIsKept) {
    ReducerRun run;
    // Noise RMS is 0.005 and the tone's amplitude is 0.5 (RMS about 0.354), which puts the tone
    // about 37 dB above the noise.
    ASSERT_TRUE(run.Capture(GaussianNoise(4 * 44100, 0.005f, 21)));
    const std::vector<float> tone = Tone(3 * 44100, 1000.0, kRate, 0.5f);
    std::vector<float> input = GaussianNoise(tone.size(), 0.005f, 22);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += tone[i];
    const std::vector<float> out = run.Reduce(input, 0, input.size());
    ASSERT_EQ(out.size(), input.size());
    // The output is compared with the tone alone; the remaining noise is so small next to the tone
    // that a kept tone reads within 1%.
    const double kept = Rms(out, 8192, 100000) / Rms(tone, 8192, 100000);
    EXPECT_NEAR(kept, 1.0, 0.01);
}

// A gain of 0 dB leaves the audio as it was: windows and overlap-add line up sample by sample.
TEST(CNoiseReducer, ZeroGainReconstructsTheInput) {
    // Each of the window types 0 to 6 must rebuild the input within 2e-3, against an input RMS of
    // 0.3.
    for (int windowType : {0, 1, 2, 3, 4, 5, 6}) {
        ReducerRun run;
        run.settings.windowType = windowType;
        run.settings.noiseGain = 0.0;
        ASSERT_TRUE(run.Capture(GaussianNoise(44100, 0.1f, 5)));
        const std::vector<float> input = GaussianNoise(30000, 0.3f, 6);
        const std::vector<float> out = run.Reduce(input, 1000, 20000);
        ASSERT_EQ(out.size(), input.size());
        double worst = 0;
        for (size_t i = 1000; i < 21000; ++i)
            worst = std::max(worst, std::fabs(double(out[i]) - input[i]));
        EXPECT_LT(worst, 2e-3) << "window type " << windowType;
    }
}

TEST(CNoiseReducer, IsolateKeepsNoiseAndResidueIsTheRemovedPart) {
    ReducerRun run;
    ASSERT_TRUE(run.Capture(GaussianNoise(4 * 44100, 0.1f, 31)));
    const std::vector<float> input = GaussianNoise(2 * 44100, 0.1f, 32);
    const std::vector<float> reduced = run.Reduce(input, 0, input.size());
    // The same profile is reused while only reductionChoice changes, and each Reduce rewrites the
    // same input file.
    run.settings.reductionChoice = NoiseReductionSettings::NRC_ISOLATE_NOISE;
    const std::vector<float> isolated = run.Reduce(input, 0, input.size());
    run.settings.reductionChoice = NoiseReductionSettings::NRC_LEAVE_RESIDUE;
    const std::vector<float> residue = run.Reduce(input, 0, input.size());
    ASSERT_EQ(isolated.size(), input.size());
    ASSERT_EQ(residue.size(), input.size());
    // When the input is pure noise, isolating the noise leaves it at about full level (0 dB,
    // within 1 dB).
    EXPECT_NEAR(Db(Rms(isolated, 8192, 60000) / Rms(input, 8192, 60000)), 0.0, 1.0);
    double worst = 0;
    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max(worst, std::fabs(double(residue[i]) - (reduced[i] - input[i])));
    EXPECT_LT(worst, 1e-4);
}

// Each channel is analysed on its own: noise on the left never leaks into a silent right.
TEST(CNoiseReducer, StereoChannelsAreReducedIndependently) {
    ReducerRun run;
    // Set before Capture, so both the profile and the reduction read the data as two interleaved
    // channels.
    run.channels = 2;
    ASSERT_TRUE(run.Capture(
        Interleave(GaussianNoise(3 * 44100, 0.05f, 41), GaussianNoise(3 * 44100, 0.05f, 42))));
    const size_t frames = 2 * 44100;
    const std::vector<float> input =
        Interleave(GaussianNoise(frames, 0.05f, 43), std::vector<float>(frames, 0.0f));
    const std::vector<float> out = run.Reduce(input, 0, frames);
    ASSERT_EQ(out.size(), input.size());
    // Stride 2 starting at an even offset reads only the left channel, over 60000 frames.
    EXPECT_NEAR(Db(Rms(out, 2 * 8192, 60000, 2) / Rms(input, 2 * 8192, 60000, 2)), -12.0, 1.0);
    // The odd indices hold the right channel, which was silent and must stay exactly zero.
    for (size_t i = 1; i < out.size(); i += 2)
        ASSERT_EQ(out[i], 0.0f) << "frame " << i / 2;
}

TEST(CNoiseReducer, StopAndFailedWritesEndWithFalse) {
    ReducerRun run;
    ASSERT_TRUE(run.Capture(GaussianNoise(44100, 0.1f, 51)));
    const std::vector<float> input = GaussianNoise(200000, 0.1f, 52);
    bool ok = true;
    int calls = 0;
    // The progress callback returns false on its first call (++calls < 1 is 1 < 1), which stops
    // the run; calls staying at 1 shows no later callback was made.
    run.Reduce(input, 0, input.size(), &ok, [&](double) { return ++calls < 1; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 1);

    // The second half calls ProcessFile directly so it can pass output paths Reduce cannot. On
    // Linux, /dev/full opens but writes to it fail. An output in a folder that does not exist
    // cannot be opened. A missing input cannot be read. Each of these must return false.
    WriteFloats((run.dir / "in.f32"), input);
    run.settings.doProfile = 0;
    CNoiseReducer reducer(kRate, 1, run.settings, nullptr);
    EXPECT_FALSE(
        reducer.ProcessFile((run.dir / "in.f32"), L"/dev/full", *run.profile, 0, input.size()));
    EXPECT_FALSE(reducer.ProcessFile((run.dir / "in.f32"), (run.dir / "no/such/out"), *run.profile,
                                     0, input.size()));
    EXPECT_FALSE(reducer.ProcessFile((run.dir / "missing"), (run.dir / "out.f32"), *run.profile, 0,
                                     input.size()));
}
