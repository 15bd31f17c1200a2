/*
 * Checks the sample-level helpers behind the edit actions on tiny hand-made buffers: Q8 gain with
 * saturation, a fade ramp that can be applied chunk by chunk, a 16-bit mix with a limiter, and a
 * scanner that reports runs of quiet frames. Each helper is called directly, and each expected
 * value can be recomputed by hand from the inputs.
 */
#include "engine/actions/CSilenceScanner.h"
#include "engine/actions/CFadeProcessor.h"
#include "engine/actions/GainQ8.h"
#include "engine/actions/MixSamples16.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Applies a Q8 gain to one sample through the buffer form of ApplyGainQ8.
std::int16_t Gain(std::int16_t s, int gain) {
    std::int16_t out = 0;
    ApplyGainQ8(&out, &s, 1, gain);
    return out;
}

} // namespace

TEST(GainQ8, TableOfSamplesAndGains) {
    struct Case {
        int percent;
        std::int16_t in;
        std::int16_t out;
    };
    // Since 100% maps to 255 and not 256, unity is slightly below one: 32767 × 255 / 256 =
    // 32639.004 gives 32639, and -32768 × 255 / 256 is exactly -32640.
    const Case cases[] = {
        {100, 32767, 32639}, {100, -32768, -32640}, {100, 1, 1},     {100, -1, -1},   {100, 0, 0},
        {200, 20000, 32767}, {200, -20000, -32768}, {50, 1000, 496}, {1, 32767, 256}, {0, 12345, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gain(c.in, VolumeGainQ8(c.percent)), c.out) << c.percent << "% of " << c.in;
    EXPECT_EQ(VolumeGainQ8(100), 255);
    EXPECT_EQ(VolumeGainQ8(200), 510);
}

TEST(GainQ8, HugeGainSaturatesInsteadOfWrapping) {
    // 1 << 20 is 4096 times 256, so full scale saturates, while -5 × 4096 = -20480 still fits and
    // comes out exact.
    EXPECT_EQ(Gain(32767, 1 << 20), 32767);
    EXPECT_EQ(Gain(-32768, 1 << 20), -32768);
    EXPECT_EQ(Gain(-5, 1 << 20), -20480);
}

TEST(GainQ8, InPlaceAndEmptyCounts) {
    std::vector<std::int16_t> s = {100, -100, 30000};
    // Zero and negative counts must leave the buffer untouched.
    ApplyGainQ8(s.data(), s.data(), 0, 510);
    ApplyGainQ8(s.data(), s.data(), -3, 510);
    EXPECT_EQ(s, (std::vector<std::int16_t>{100, -100, 30000}));
    // 512 is exactly twice 256: 100 becomes 200, -100 becomes -200, and 30000 would be 60000, so
    // it saturates at 32767.
    ApplyGainQ8(s.data(), s.data(), 3, 512);
    EXPECT_EQ(s, (std::vector<std::int16_t>{200, -200, 32767}));
}

TEST(FadeRamp, OneAndTwoFrameFades) {
    std::vector<std::int16_t> one = {1000, -1000};
    // A one-frame fade in from position 0 scales the frame by 0/1, so both channels become silent.
    ApplyFadeRamp(one.data(), 1, 2, 0, +1, 1);
    EXPECT_EQ(one, (std::vector<std::int16_t>{0, 0}));
    one = {1000, -1000};
    // Fading out from position 1 of 1 keeps a factor of 1.
    ApplyFadeRamp(one.data(), 1, 2, 1, -1, 1);
    EXPECT_EQ(one, (std::vector<std::int16_t>{1000, -1000}));

    std::vector<std::int16_t> two = {1001, 1001, -1001, -1001};
    // Frame 0 gets 0/2 and frame 1 gets 1/2; -1001 / 2 = -500.5 comes out as -500, truncating
    // toward zero, and the returned 2 is the next position.
    EXPECT_EQ(ApplyFadeRamp(two.data(), 2, 2, 0, +1, 2), 2);
    EXPECT_EQ(two, (std::vector<std::int16_t>{0, 0, -500, -500}));
    two = {1001, 1001, -1001, -1001};
    // Going down from 2, frame 0 keeps 2/2 and frame 1 gets 1/2, and the position returned is 0.
    EXPECT_EQ(ApplyFadeRamp(two.data(), 2, 2, 2, -1, 2), 0);
    EXPECT_EQ(two, (std::vector<std::int16_t>{1001, 1001, -500, -500}));
}

TEST(FadeRamp, RampContinuesAcrossChunks) {
    std::vector<std::int16_t> whole(100, 30000), parts(100, 30000);
    ApplyFadeRamp(whole.data(), 100, 1, 0, +1, 100);
    // The returned position, 37, lets the second call resume the same ramp, so the split result
    // equals the whole one: frame 1 is 30000 × 1/100 = 300 and frame 99 is 29700.
    const std::int64_t k = ApplyFadeRamp(parts.data(), 37, 1, 0, +1, 100);
    ApplyFadeRamp(parts.data() + 37, 63, 1, k, +1, 100);
    EXPECT_EQ(whole, parts);
    EXPECT_EQ(whole[1], 300);
    EXPECT_EQ(whole[99], 29700);
}

TEST(MixSamples16, LimiterGainAndRecovery) {
    const std::int16_t a[] = {20000, 10000, 0, 100};
    std::int16_t b[] = {20000, 10000, 0, 100};
    // The last argument counts bytes, and b is both an input and the output. 20000 + 20000 = 40000
    // is limited to 32767; the limiter gain then eases back, so 10000 + 10000 comes out as 16496
    // rather than 20000.
    MixSamples16(a, b, b, sizeof(b));
    EXPECT_EQ(b[0], 32767);
    EXPECT_EQ(b[1], 16496); // gain 0.824826 after one recovery step
    EXPECT_EQ(b[2], 0);
    EXPECT_LT(b[3], 200);
    EXPECT_GT(b[3], 160);
}

TEST(MixSamples16, ExtremesNeverWrapAndGainResetsPerCall) {
    std::vector<std::int16_t> a(64), b(64), out(64);
    for (int i = 0; i < 64; ++i) {
        a[i] = i % 2 ? 32767 : -32768;
        b[i] = a[i];
    }
    // Each pair sums to 65534 or -65536, about twice full scale; the sign must survive and the
    // first sum must land exactly on -32768.
    MixSamples16(a.data(), b.data(), out.data(), out.size() * 2);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[i] > 0, a[i] > 0) << i;
    EXPECT_EQ(out[0], -32768);
    const std::int16_t small[] = {3, 4};
    std::int16_t res[2] = {};
    MixSamples16(small, small, res, 3); // odd byte count mixes one sample
    EXPECT_EQ(res[0], 6);
    EXPECT_EQ(res[1], 0);
}

TEST(SilenceScanner, RunThresholdsAtCommonRates) {
    // The values fit one thousandth of the rate, never below 1.
    EXPECT_EQ(CSilenceScanner::MinimumRun(44100), 44);
    EXPECT_EQ(CSilenceScanner::MinimumRun(48000), 48);
    EXPECT_EQ(CSilenceScanner::MinimumRun(999), 1);
    EXPECT_EQ(CSilenceScanner::MinimumRun(8), 1);

    for (int run : {43, 44}) {
        std::vector<std::int16_t> s(200, 1000);
        std::fill(s.begin() + 50, s.begin() + 50 + run, 0);
        // The first argument is the frame number of the first fed frame, which is why the silent
        // run 50..93 is reported as 1050..1093 with inclusive ends; a run of 43 frames is one
        // short of the minimum.
        CSilenceScanner scan(1000, 1, CSilenceScanner::MinimumRun(44100));
        scan.Feed(s.data(), s.size());
        scan.Finish();
        if (run == 43) {
            EXPECT_TRUE(scan.Ranges().empty());
        } else {
            ASSERT_EQ(scan.Ranges().size(), 1u);
            EXPECT_EQ(scan.Ranges()[0], SilentRange(1050, 1093));
        }
    }
}

TEST(SilenceScanner, ThresholdPerChannelAndRunsAcrossChunksToTheEnd) {
    // Stereo: 9/-9 count as silent, one sample of 10 or -10 breaks the run.
    std::vector<std::int16_t> s(2 * 12, 9);
    for (std::size_t i = 1; i < s.size(); i += 2)
        s[i] = -9;
    s[2 * 4 + 1] = -10;
    s[2 * 7] = 10;
    CSilenceScanner scan(0, 2, 2);
    // Feed counts frames, not samples: 5 frames, then the 7 frames that start at sample 10, frame
    // 5.
    scan.Feed(s.data(), 5);
    scan.Feed(s.data() + 10, 7);
    scan.Finish();
    // Frame 4 breaks with -10 in its right channel and frame 7 with 10 in its left; the last run
    // reaches frame 11 and is closed only by Finish.
    const std::vector<SilentRange> expected = {{0, 3}, {5, 6}, {8, 11}};
    EXPECT_EQ(scan.Ranges(), expected);
}

TEST(SilenceScanner, ZeroMinimumRunNeverYieldsEmptyRanges) {
    const std::vector<std::int16_t> s = {500, 0, 500, 500};
    // With a minimum of 0, only the single zero frame is reported; loud frames never form a range,
    // empty or not.
    CSilenceScanner scan(0, 1, 0);
    scan.Feed(s.data(), s.size());
    scan.Finish();
    EXPECT_EQ(scan.Ranges(), (std::vector<SilentRange>{{1, 1}}));
}
