/*
 * Tests for the volume and fade actions on a stereo ramp whose left sample equals its frame index
 * and whose right sample is its negative. This lets each output sample be predicted exactly.
 * Volume gain is a Q8 value, checked sample by sample and by RMS on a sine. Fades are checked
 * against hand-worked values, and selections outside the file must be refused.
 */
#include "EditActionTestUtil.h"
#include "RampFile.h"
#include "RemoverGate.h"
#include "SignalProbe.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CActionFading.h"
#include "engine/actions/GainQ8.h"

using VolumeFadeActionTest = EditActionTest;

TEST_F(VolumeFadeActionTest, VolumeScalesOnlyTheSelection) {
    CActionChangeSound action;
    action.gain = VolumeGainQ8(100);
    Prepare(action, RampSamples(0, 300000), 2, 44100, 1000, 250999);
    ASSERT_EQ(action.Do(), 0);
    const auto src = Source(), out = Result();
    ExpectHeadAndTail(src, out, 2, 1000, 251000, 250000);
    // 100 % is x255/256: (255 x s + 128) >> 8.
    EXPECT_EQ(out[2 * 1000], 996);
    EXPECT_EQ(out[2 * 1000 + 1], -996);
    // Worked: 1000 gives (255000 + 128) >> 8 = 996, and -1000 gives -996 because the shift rounds
    // down. The ramp's top value 32767 gives 32639.
    EXPECT_EQ(out[2 * 32767], 32639);
    EXPECT_EQ(out[2 * 1001], 997);
    EXPECT_EQ(action.after.GetSelStart(), 1000);
    EXPECT_EQ(action.after.GetSelEnd(), 250999);
    // Volume never changes the file length.
    EXPECT_EQ(action.after.File().GetFrames(), 300000u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    const auto progress = Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(VolumeFadeActionTest, ALongEditNeverWaitsForItsTempFileToBeFreed) {
    CRemoverGate gate;
    CActionChangeSound action;
    action.gain = VolumeGainQ8(50);
    Prepare(action, RampSamples(0, 30000), 2, 44100, 100, 29999);
    // Do must return, and no leftovers may be reported, while the gate is still held. SoundOut.pcm
    // is checked as no longer held open only after OpenAndDrain.
    ASSERT_EQ(action.Do(), 0);
    ASSERT_TRUE(gate.WaitUntilHeld());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    gate.OpenAndDrain();
    EXPECT_FALSE(IsHeldOpen(dir / "SoundOut.pcm"));
}

TEST_F(VolumeFadeActionTest, SineRmsFollowsTheVolume) {
    for (int percent : {50, 150}) {
        CActionChangeSound action;
        action.gain = VolumeGainQ8(percent);
        Prepare(action, SineFrames(44100, 44100, {440, 440}, 8000), 2, 44100, 0, 44099);
        ASSERT_EQ(action.Do(), 0);
        // The output-to-source RMS ratio on channel 1 must match the Q8 gain divided by 256, for
        // both a cut and a boost.
        const double ratio = Rms(Result(), 2, 1) / Rms(Source(), 2, 1);
        EXPECT_NEAR(ratio, VolumeGainQ8(percent) / 256.0, 0.002) << percent;
    }
}

TEST_F(VolumeFadeActionTest, FadesOverTheSelection) {
    struct Case {
        bool fadeIn;
        std::int64_t begin, end;
        std::vector<std::int16_t> body; // left channel of the selection
    };
    // Fade in scales frame i of n by i / n, and fade out by (n - i) / n. For example, 200..203
    // fading in gives 0, 201 / 4 = 50, 202 / 2 = 101 and 3 × 203 / 4 = 152. A single-frame fade in
    // gives 0, and a single-frame fade out keeps the sample.
    const Case cases[] = {
        {true, 100, 100, {0}},
        {false, 100, 100, {100}},
        {true, 100, 101, {0, 50}},
        {false, 100, 101, {100, 50}},
        {true, 200, 203, {0, 50, 101, 152}},
        {false, 299, 299, {299}},
    };
    for (const Case& c : cases) {
        CActionFading action;
        action.fadeIn = c.fadeIn;
        Prepare(action, RampSamples(0, 300), 2, 44100, c.begin, c.end);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        const std::size_t n = c.body.size();
        ExpectHeadAndTail(src, out, 2, c.begin, c.end + 1, n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[2 * (c.begin + i)], c.body[i]) << c.fadeIn << " " << c.begin << " " << i;
            // The right channel must mirror the left with the opposite sign.
            EXPECT_EQ(out[2 * (c.begin + i) + 1], -c.body[i]);
        }
    }
}

TEST_F(VolumeFadeActionTest, SelectionOutsideTheFileIsRefused) {
    CActionChangeSound volume;
    // The selection 50..100 runs one frame past the last frame, 99. The fade below has its end
    // before its begin. Both must fail without a result.
    Prepare(volume, RampSamples(0, 100), 2, 44100, 50, 100);
    EXPECT_EQ(volume.Do(), -1);
    EXPECT_FALSE(HasResult());
    CActionFading fade;
    Prepare(fade, RampSamples(0, 100), 2, 44100, 60, 59);
    EXPECT_EQ(fade.Do(), -1);
    EXPECT_FALSE(HasResult());
}
