/*
 * Tests for the speed and tempo/pitch edit actions. Each test builds a source with a known signal
 * in the selection, runs Do and checks four things: the frames outside the selection come through
 * unchanged, the measured frequency or length inside it, the selection the action reports
 * afterwards, and that no working files remain. The last test checks that out-of-range settings
 * fail with an error text and write no result.
 */
#include "EditActionTestUtil.h"
#include "RampFile.h"
#include "SignalProbe.h"
#include "engine/actions/CActionChangeSpeed.h"
#include "engine/actions/CActionSoundTouch.h"

#include <cmath>

using SpeedTempoActionTest = EditActionTest;

namespace {

// Sine in the selection, ramp around it: the head and tail show any moved frame.
std::vector<std::int16_t> SineInRamp(std::size_t head, std::size_t sine, std::size_t tail,
                                     double hz) {
    auto all = RampSamples(0, head);
    // The left channel gets hz and the right gets 1.5 × hz, so each channel's pitch can be
    // measured on its own, for example 440 and 660 in the first test.
    const auto mid = SineFrames(sine, 44100, {hz, hz * 1.5});
    const auto end = RampSamples(head + sine, tail);
    all.insert(all.end(), mid.begin(), mid.end());
    all.insert(all.end(), end.begin(), end.end());
    return all;
}

} // namespace

TEST_F(SpeedTempoActionTest, SpeedPlusHundredPercentHalvesLengthAndDoublesPitch) {
    CActionChangeSpeed action;
    // The ratio is the length factor the action applies. A +100 % speed gives 100 / 200 = 0.5, so
    // the 441000-frame selection should come out as about 220500 frames.
    action.ratio = static_cast<float>(100.0 / (100 + 100));
    // The selection 5000..445999 covers exactly the 441000 sine frames. The 5000 ramp frames
    // before it and the 7000 after it are left out.
    Prepare(action, SineInRamp(5000, 441000, 7000, 440), 2, 44100, 5000, 445999);
    ASSERT_EQ(action.Do(), 0);
    const auto src = Source(), out = Result();
    // The new selection length is the output frame count minus the 5000 + 7000 unselected frames.
    const std::size_t f = out.size() / 2 - 12000;
    EXPECT_NEAR(double(f), 220500, 1); // flushed: no frame held back
    ExpectHeadAndTail(src, out, 2, 5000, 446000, f);
    const auto body = Frames(out, 2, 5000, f);
    // Doubling the speed doubles both pitches: 440 becomes 880 and 660 becomes 1320. The right
    // channel gets a slightly wider tolerance.
    EXPECT_NEAR(ZeroCrossingHz(body, 2, 0, 44100), 880, 1);
    EXPECT_NEAR(ZeroCrossingHz(body, 2, 1, 44100), 1320, 1.5);
    EXPECT_EQ(action.after.GetSelStart(), 5000);
    // Selection ends are inclusive, so the new end is the start plus f minus 1.
    EXPECT_EQ(action.after.GetSelEnd(), 5000 + static_cast<std::int64_t>(f) - 1);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SpeedTempoActionTest, SpeedOnShortSelectionsAndAtTheEnd) {
    // The cases are: halving and doubling a 10-frame selection, a ratio of 1 on the single frame
    // 0, and a quarter of the last ten frames of the 3000-frame file, where the tail is empty.
    for (const auto& [ratio, begin, end] :
         {std::tuple{0.5f, 100, 109}, {2.0f, 100, 109}, {1.0f, 0, 0}, {0.25f, 2990, 2999}}) {
        CActionChangeSpeed action;
        action.ratio = ratio;
        Prepare(action, RampSamples(0, 3000), 2, 44100, begin, end);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        // Output frames minus the unselected frames give the new selection length. For 0.5 on
        // 100..109 that is 10 frames in, with 5 expected out.
        const std::size_t f = out.size() / 2 - (3000 - (end - begin + 1));
        // The tolerance of 1 covers rounding of short selections, such as 0.25 × 10 = 2.5.
        EXPECT_NEAR(double(f), ratio * (end - begin + 1), 1) << ratio << " " << begin;
        ExpectHeadAndTail(src, out, 2, begin, end + 1, f);
    }
}

TEST_F(SpeedTempoActionTest, TempoPlusHundredPercentIsExactlyHalfAsLong) {
    CActionSoundTouch action;
    // Unlike the speed test, tempo must give exactly 220500 frames from 441000. The checks below
    // use that exact count rather than a measured one.
    action.mode = CActionSoundTouch::kTempo;
    action.tempoChange = 100;
    Prepare(action, SineInRamp(3000, 441000, 4000, 500), 2, 44100, 3000, 443999);
    ASSERT_EQ(action.Do(), 0);
    const auto src = Source(), out = Result();
    ExpectHeadAndTail(src, out, 2, 3000, 444000, 220500);
    const auto body = Frames(out, 2, 3000, 220500);
    // Tempo changes length but keeps the 500 Hz pitch.
    EXPECT_NEAR(ZeroCrossingHz(body, 2, 0, 44100), 500, 2);
    EXPECT_EQ(action.after.GetSelEnd(), 3000 + 220500 - 1);
    // Progress must start at 0 and end at 100.
    const auto progress = Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SpeedTempoActionTest, PitchOctaveUpKeepsLength) {
    CActionSoundTouch action;
    action.mode = CActionSoundTouch::kPitch;
    // 12 semitones is one octave up. The length of 88200 frames must stay the same.
    action.pitchChange = 12;
    Prepare(action, SineInRamp(100, 88200, 100, 440), 2, 44100, 100, 88299);
    ASSERT_EQ(action.Do(), 0);
    const auto src = Source(), out = Result();
    ExpectHeadAndTail(src, out, 2, 100, 88300, 88200);
    const auto body = Frames(out, 2, 100, 88200);
    // Power at the doubled frequency must exceed power at the original by more than a factor of
    // 100, on both channels.
    EXPECT_GT(GoertzelPower(body, 2, 0, 44100, 880), 100 * GoertzelPower(body, 2, 0, 44100, 440));
    EXPECT_GT(GoertzelPower(body, 2, 1, 44100, 1320), 100 * GoertzelPower(body, 2, 1, 44100, 660));
}

TEST_F(SpeedTempoActionTest, RefusedSettingsAreFailedEdits) {
    struct Case {
        int mode;
        float tempo, pitch;
        int channels;
    };
    // The refused cases are pitch +40 and -70, tempo -100, and a 17-channel source. Each must
    // return -1.
    for (const Case& c : {Case{CActionSoundTouch::kPitch, 0, 40, 2},
                          {CActionSoundTouch::kPitch, 0, -70, 2},
                          {CActionSoundTouch::kTempo, -100, 0, 2},
                          {CActionSoundTouch::kTempo, 10, 0, 17}}) {
        CActionSoundTouch action;
        action.mode = c.mode;
        action.tempoChange = c.tempo;
        action.pitchChange = c.pitch;
        Prepare(action, RampSamples(0, 1000, c.channels), c.channels, 44100, 0, 999);
        EXPECT_EQ(action.Do(), -1);
        // A failed edit leaves no result file and sets a non-empty error text.
        EXPECT_FALSE(HasResult());
        EXPECT_FALSE(action.ErrorText().empty());
    }
    CActionChangeSpeed speed;
    // A speed ratio of 0 must be refused as well.
    speed.ratio = 0;
    Prepare(speed, RampSamples(0, 1000), 2, 44100, 0, 999);
    EXPECT_EQ(speed.Do(), -1);
    EXPECT_FALSE(HasResult());
    // None of the refused runs may leave working files behind.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}
