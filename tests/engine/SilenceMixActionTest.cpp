/*
 * Tests two edits through the EditActionTest fixture. CActionRemoveMute cuts silent runs from the
 * selection and moves the selection end back. CActionMixer adds a clip, or a chosen file at a set
 * volume, onto the selection. The checks cover which frames survive, the new selection end, a
 * failing read, a very low rate, clip length and format conversion, and sums beyond full scale.
 * They also cover exact addition of quiet audio and what files remain afterwards.
 */
#include "EditActionTestUtil.h"
#include "RampFile.h"
#include "engine/actions/ActionFile.h"
#include "engine/actions/CActionMixer.h"
#include "engine/actions/CActionRemoveMute.h"
#include "engine/actions/CopyBuffer.h"

using SilenceMixActionTest = EditActionTest;

namespace {

// Loud frames with silent runs of the given lengths between them.
std::vector<std::int16_t> WithSilentRuns(const std::vector<std::size_t>& runs, int channels) {
    // Each run is preceded by 100 frames of 5000 and filled with 9, with 100 more loud frames at
    // the end. Runs {43, 44, 500} in stereo make 4 x 100 + 587 frames.
    std::vector<std::int16_t> s;
    for (std::size_t run : runs) {
        s.insert(s.end(), 100 * channels, 5000);
        s.insert(s.end(), run * channels, 9);
    }
    s.insert(s.end(), 100 * channels, 5000);
    return s;
}

} // namespace

// At 44100 Hz a millisecond is 44.1 frames. The expectation keeps the 43-frame run and removes the
// 44- and 500-frame runs, leaving 400 + 43 frames.
TEST_F(SilenceMixActionTest, RunsOfAMillisecondAreRemoved) {
    CActionRemoveMute action;
    Prepare(action, WithSilentRuns({43, 44, 500}, 2), 2, 44100, 0, 100 * 4 + 587 - 1);
    ASSERT_EQ(action.Do(), 0);
    const auto out = Result();
    EXPECT_EQ(out.size() / 2, 400u + 43);
    EXPECT_EQ(action.after.GetSelEnd(), 400 + 43 - 1);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// In mono the runs lie at 100-399, 500-799 and 900-1199. The selection 250-650 takes 150 frames of
// the first run and 151 of the second, 301 in all, even though both runs are cut by its edges.
TEST_F(SilenceMixActionTest, SilenceOutsideTheSelectionStays) {
    const auto src = WithSilentRuns({300, 300, 300}, 1);
    CActionRemoveMute action;
    // Selection: from inside the first run to inside the second.
    Prepare(action, src, 1, 44100, 250, 650);
    ASSERT_EQ(action.Do(), 0);
    const auto out = Result();
    // Frames 250 .. 399 of run 1 and 500 .. 650 of run 2 lie inside the selection.
    ASSERT_EQ(out.size(), src.size() - 301);
    EXPECT_TRUE(Frames(out, 1, 0, 250) == Frames(src, 1, 0, 250));
    EXPECT_TRUE(Frames(out, 1, 250, 100) == Frames(src, 1, 400, 100));
    EXPECT_TRUE(Frames(out, 1, 350, out.size() - 350) == Frames(src, 1, 651, src.size() - 651));
    // The old end, frame 650, was silent and is gone; the new end, 349, is the last kept frame of
    // the selection, the loud block that was at 400-499.
    EXPECT_EQ(action.after.GetSelEnd(), 650 - 301);
}

// The ramp starts at frame 100, so every sample has magnitude 100 or more and nothing may be cut.
TEST_F(SilenceMixActionTest, NoSilenceOrAllSilence) {
    CActionRemoveMute none;
    Prepare(none, RampSamples(100, 3000), 2, 44100, 0, 2999);
    ASSERT_EQ(none.Do(), 0);
    EXPECT_EQ(Result(), Source());
    EXPECT_EQ(none.after.GetSelEnd(), 2999);

    // The whole 800-frame selection is silent and goes, leaving the 100 frames on each side, and
    // the selection end becomes 99.
    CActionRemoveMute all;
    Prepare(all, std::vector<std::int16_t>(2 * 1000, 0), 2, 48000, 100, 899);
    ASSERT_EQ(all.Do(), 0);
    EXPECT_EQ(Result().size(), 2u * 200);
    EXPECT_EQ(all.after.GetSelEnd(), 99);
}

// A handle opened for appending cannot be read, so FindSilence gives no result at all rather than
// an empty list.
TEST_F(SilenceMixActionTest, AReadErrorFailsTheScan) {
    CActionRemoveMute action;
    Prepare(action, WithSilentRuns({500}, 2), 2, 44100, 0, 699);
    // A handle that cannot read: every read fails as on a bad disk.
    FilePtr writeOnly = OpenFile(dir / "src.pcm", "ab");
    ASSERT_TRUE(writeOnly);
    EXPECT_FALSE(action.FindSilence(writeOnly.get()));
    FilePtr readable = OpenFile(dir / "src.pcm", "rb");
    const auto ranges = action.FindSilence(readable.get());
    ASSERT_TRUE(ranges);
    // The single 500-frame run lies at frames 100 to 599, both ends included.
    EXPECT_EQ(*ranges, (std::vector<SilentRange>{{100, 599}}));
}

// At 800 Hz a millisecond is 0.8 frames, so even a single zero frame is a run; each of the four
// loud frames must appear exactly once.
TEST_F(SilenceMixActionTest, LowRatesNeverDuplicateAudio) {
    const std::vector<std::int16_t> src = {5000, 0, 5000, 5000, 0, 0, 5000};
    CActionRemoveMute action;
    Prepare(action, src, 1, 800, 0, 6);
    ASSERT_EQ(action.Do(), 0);
    EXPECT_EQ(Result(), (std::vector<std::int16_t>{5000, 5000, 5000, 5000}));
}

// The clip is mixed from the selection start and cut at the selection end; before and after the
// selection the source is unchanged.
TEST_F(SilenceMixActionTest, ClipShorterOrLongerThanTheSelection) {
    for (std::size_t clipFrames : {100, 5000}) {
        const std::vector<std::int16_t> clip(2 * clipFrames, 1000);
        WriteRaw(dir / "clip.pcm", clip);
        ASSERT_TRUE(SaveClip(dir / "clip.pcm", 0, clipFrames - 1, {44100, 2}, dir / "copy.pcm"));
        CActionMixer action;
        action.secondPath = dir / "copy.pcm";
        action.volume = 30; // no effect on a clip
        Prepare(action, RampSamples(0, 3000), 2, 44100, 1000, 1999);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        ExpectHeadAndTail(src, out, 2, 1000, 2000, 1000);
        const std::size_t mixed = std::min<std::size_t>(clipFrames, 1000);
        for (std::size_t f = 1000; f < 2000; ++f) {
            // The 100-frame clip raises frames 1000-1099 only; the 5000-frame clip raises all 1000
            // selected frames.
            const int add = f - 1000 < mixed ? 1000 : 0;
            ASSERT_EQ(out[2 * f], src[2 * f] + add) << f;
            ASSERT_EQ(out[2 * f + 1], src[2 * f + 1] + add) << f;
        }
        EXPECT_EQ(action.after.GetSelEnd(), 1999);
    }
    // Besides the test's own clip files, copy.pcm and its .fmt companion, nothing may remain.
    EXPECT_EQ(Leftovers({"clip.pcm", "copy.pcm", "copy.pcm.fmt"}), std::vector<std::string>{});
}

// Without the clip file the edit fails with -1, writes no result and gives a reason.
TEST_F(SilenceMixActionTest, MissingClipIsAFailedEdit) {
    CActionMixer action;
    action.secondPath = dir / "copy.pcm";
    Prepare(action, RampSamples(0, 100), 2, 44100, 0, 99);
    EXPECT_EQ(action.Do(), -1);
    EXPECT_FALSE(HasResult());
    EXPECT_FALSE(action.ErrorText().empty());
}

TEST_F(SilenceMixActionTest, ClipOfAnotherFormatIsConverted) {
    WriteRaw(dir / "clip.pcm", std::vector<std::int16_t>(1000, 2000));
    // 1000 mono frames at 22050 Hz last as long as 2000 stereo frames at 44100 Hz, so after
    // conversion frame 1000 lies inside the clip and frame 3000 past it.
    ASSERT_TRUE(SaveClip(dir / "clip.pcm", 0, 999, {22050, 1}, dir / "copy.pcm"));
    CActionMixer action;
    action.secondPath = dir / "copy.pcm";
    Prepare(action, std::vector<std::int16_t>(2 * 4000, 0), 2, 44100, 0, 3999);
    ASSERT_EQ(action.Do(), 0);
    const auto out = Result();
    ASSERT_EQ(out.size(), 2u * 4000);
    // About 2,000 frames of the clip in both channels, then the silence.
    EXPECT_GT(out[2 * 1000], 1000);
    EXPECT_EQ(out[2 * 1000], out[2 * 1000 + 1]);
    EXPECT_EQ(out[2 * 3000], 0);
    EXPECT_EQ(Leftovers({"clip.pcm", "copy.pcm", "copy.pcm.fmt"}), std::vector<std::string>{});
}

TEST_F(SilenceMixActionTest, ChosenFileVolumeAndLimiter) {
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, std::vector<std::int16_t>(2 * 500, 20000));
    // Volume 1 gives a gain of 2 (2.56 truncated), so 20000 x 2 / 256 = 156 is added to make
    // 20156. Volume 50 adds 10000 to make 30000. At 100 and 101 the sum passes 32767 and comes out
    // at 32767.
    for (const auto& [volume, first] :
         {std::pair{100, 32767}, {50, 30000}, {101, 32767}, {1, 20156}}) {
        CActionMixer action;
        action.fromFile = true;
        action.secondPath = dir / "in.wav";
        action.volume = volume;
        Prepare(action, std::vector<std::int16_t>(2 * 1000, 20000), 2, 44100, 0, 999);
        ASSERT_EQ(action.Do(), 0);
        const auto out = Result();
        ASSERT_EQ(out.size(), 2u * 1000);
        EXPECT_EQ(out[0], first) << volume;
        // Past the file's end the source alone, under a recovered limiter gain.
        EXPECT_NEAR(out[2 * 999], 20000, 1) << volume;
    }
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
}

// The ramp stays below 2000 here, so the sums stay far from full scale and the file's 1000 is
// added with the same rounding as ApplyGainToFile: 988 at 99 and 1008 at 101.
TEST_F(SilenceMixActionTest, MixingQuietFileAddsItExactly) {
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, std::vector<std::int16_t>(2 * 500, 1000));
    for (const auto& [volume, added] : {std::pair{100, 1000}, {50, 500}, {99, 988}, {101, 1008}}) {
        CActionMixer action;
        action.fromFile = true;
        action.secondPath = dir / "in.wav";
        action.volume = volume;
        Prepare(action, RampSamples(0, 2000), 2, 44100, 200, 1199);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        ExpectHeadAndTail(src, out, 2, 200, 1200, 1000);
        // Frame 300 lies within the 500 file frames mixed from frame 200, and frame 800 is past
        // their end at 699.
        EXPECT_EQ(out[2 * 300], src[2 * 300] + added) << volume;
        EXPECT_EQ(out[2 * 300 + 1], src[2 * 300 + 1] + added) << volume;
        EXPECT_EQ(out[2 * 800], src[2 * 800]) << volume;
    }
}
