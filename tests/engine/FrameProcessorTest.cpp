/*
 * Tests a soxr resampler and a SoundTouch stream through the shared IFrameProcessor calls. RunAll
 * feeds input to Process in chunks, with a sink that gathers every output frame and a go callback
 * that never stops, then calls Flush to collect what the processor still holds.
 * ExpectStopsInsideOneCall instead makes go refuse on its second call, to prove a single large
 * Process call checks it while working. Results are judged by zero-crossing rate and Goertzel
 * power from SignalProbe. The file ends with checks that float-to-PCM16 conversion saturates and
 * that the batch conversion matches the single-value one exactly.
 */
#include "SignalProbe.h"
#include "engine/actions/CSoundTouchStream.h"
#include "engine/actions/CSoxrResampler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

// The one rate used both to make the test tones and to measure the output, so measured frequencies
// are directly comparable.
constexpr int kRate = 44100;

// Runs the whole input through the processor in read-sized chunks and flushes.
std::vector<std::int16_t> RunAll(IFrameProcessor& p, std::vector<std::int16_t> in, int channels,
                                 std::size_t chunkFrames = 131072) {
    // Interleaved output from every sink call, in order, across all Process calls and the Flush.
    std::vector<std::int16_t> out;
    // The sink gets a frame pointer and a frame count, so it copies n * channels samples;
    // returning true lets the processor go on.
    const auto sink = [&](const std::int16_t* f, std::size_t n) {
        out.insert(out.end(), f, f + n * channels);
        return true;
    };
    // Never asks to stop, so any false from Process or Flush is a real failure.
    const auto go = [] { return true; };
    // Integer division drops a trailing part frame: 7 stereo samples give 3 frames.
    const std::size_t frames = in.size() / channels;
    for (std::size_t done = 0; done < frames; done += chunkFrames) {
        // The last chunk is shorter: 132300 frames in chunks of 50000 go in as 50000, 50000 and
        // 32300.
        const std::size_t n = std::min(chunkFrames, frames - done);
        EXPECT_TRUE(p.Process(in.data() + done * channels, n, sink, go));
    }
    // Without Flush, frames the processor still holds would be missing and the length checks would
    // come up short.
    EXPECT_TRUE(p.Flush(sink, go));
    return out;
}

// A stop request that arrives while the processor is inside one big call.
void ExpectStopsInsideOneCall(IFrameProcessor& p, int channels) {
    // 131072 frames of a 440 Hz tone on every channel, fed in one call.
    auto in = SineFrames(131072, kRate, std::vector<double>(channels, 440.0));
    int asked = 0;
    std::size_t produced = 0;
    // The first go check returns true (asked becomes 1) and the second returns false, so Process
    // must check go at least twice within this one call and then stop.
    const bool ok = p.Process(
        in.data(), 131072,
        [&](const std::int16_t*, std::size_t n) {
            produced += n;
            return true;
        },
        [&] { return ++asked < 2; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(asked, 2);
    // Fewer than 40000 frames out of 131072 fed shows the stop came early in the call, not after
    // the whole input.
    EXPECT_LT(produced, 40000u);
}

} // namespace

// Ratio 0.5 yields half as many frames, so at the same rate 1000 Hz becomes 2000 Hz and 3000 Hz
// becomes 6000 Hz; chunks of 50000 make several Process calls.
TEST(SoxrResampler, HalfRatioDoublesPitchAndKeepsChannelsApart) {
    CSoxrResampler soxr;
    ASSERT_TRUE(soxr.Create(0.5, 2));
    const auto in = SineFrames(3 * kRate, kRate, {1000, 3000});
    const auto out = RunAll(soxr, in, 2, 50000);
    // 3 * 44100 = 132300 input frames times 0.5 gives 66150 output frames.
    EXPECT_NEAR(double(out.size() / 2), 1.5 * kRate, 1.0); // flushed: nothing held back
    EXPECT_NEAR(ZeroCrossingHz(out, 2, 0, kRate), 2000, 2);
    EXPECT_NEAR(ZeroCrossingHz(out, 2, 1, kRate), 6000, 6);
    // The left channel's power at the right channel's frequency must be under a millionth of its
    // own, so the two channels have not mixed.
    EXPECT_LT(GoertzelPower(out, 2, 0, kRate, 6000), GoertzelPower(out, 2, 0, kRate, 2000) * 1e-6);
    EXPECT_LT(GoertzelPower(out, 2, 1, kRate, 2000), GoertzelPower(out, 2, 1, kRate, 6000) * 1e-6);
}

TEST(SoxrResampler, ShortInputsComeOutWhole) {
    // Expected output frames are ratio times input: 5, 20, 1 and 30, each within one frame.
    for (const auto& [ratio, frames] : {std::pair{0.5, 10}, {2.0, 10}, {1.0, 1}, {10.0, 3}}) {
        CSoxrResampler soxr;
        ASSERT_TRUE(soxr.Create(ratio, 1));
        const auto out = RunAll(soxr, std::vector<std::int16_t>(frames, 1000), 1);
        EXPECT_NEAR(double(out.size()), ratio * frames, 1.0) << ratio << " x " << frames;
    }
}

TEST(SoxrResampler, RefusesBadRatiosAndStopsOnRequest) {
    CSoxrResampler soxr;
    // A zero ratio, a NaN ratio and zero channels are each refused.
    EXPECT_FALSE(soxr.Create(0.0, 2));
    EXPECT_FALSE(soxr.Create(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_FALSE(soxr.Create(1.0, 0));
    // A valid Create still succeeds after the refused ones.
    ASSERT_TRUE(soxr.Create(1.0, 2));
    ExpectStopsInsideOneCall(soxr, 2);
}

// Tempo +100 plays twice as fast: 441000 frames come out as exactly 220500, with the tone still at
// 500 Hz.
TEST(SoundTouchStream, TempoPlusHundredHalvesLengthExactly) {
    CSoundTouchStream touch;
    ASSERT_TRUE(touch.Setup(kRate, 2) && touch.SetTempo(100));
    const auto in = SineFrames(441000, kRate, {500, 500});
    const auto out = RunAll(touch, in, 2);
    EXPECT_EQ(out.size() / 2, 220500u);
    EXPECT_NEAR(ZeroCrossingHz(out, 2, 0, kRate), 500, 2);
}

TEST(SoundTouchStream, PitchOctaveKeepsLengthAndDoublesFrequency) {
    CSoundTouchStream touch;
    // Plus 12 semitones is one octave: 440 Hz becomes 880 Hz while the length stays within 64
    // frames of 88200.
    ASSERT_TRUE(touch.Setup(kRate, 1) && touch.SetPitch(12));
    const auto in = SineFrames(2 * kRate, kRate, {440});
    const auto out = RunAll(touch, in, 1);
    EXPECT_NEAR(double(out.size()), 2.0 * kRate, 64);
    EXPECT_GT(GoertzelPower(out, 1, 0, kRate, 880), 100 * GoertzelPower(out, 1, 0, kRate, 440));
}

TEST(SoundTouchStream, LimitsAndChannelCounts) {
    CSoundTouchStream touch;
    EXPECT_FALSE(touch.SetTempo(10)); // before Setup
    ASSERT_TRUE(touch.Setup(kRate, 2));
    // These bound the accepted pitch: 12 * log2(6) is about 31.02 and passes while 31.1 fails; 12
    // * log2(0.02) is about -67.73 and passes while -67.8 fails.
    EXPECT_FALSE(touch.SetPitch(31.1));
    EXPECT_FALSE(touch.SetPitch(-67.8));
    EXPECT_FALSE(touch.SetPitch(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(touch.SetPitch(12 * std::log2(6.0)));
    EXPECT_TRUE(touch.SetPitch(12 * std::log2(0.02)));
    // Tempo must lie between -95 (accepted) and 500; -100 and 501 are refused.
    EXPECT_FALSE(touch.SetTempo(-100));
    EXPECT_FALSE(touch.SetTempo(501));
    EXPECT_TRUE(touch.SetTempo(-95));
    // 0 and 17 channels are refused; 6 is accepted further down.
    EXPECT_FALSE(touch.Setup(kRate, 0));
    EXPECT_FALSE(touch.Setup(kRate, 17));
    // Null data and empty callbacks are passed; a false return shows the refused Setup left
    // nothing usable to process.
    EXPECT_FALSE(touch.Process(nullptr, 0, {}, {})); // a refused setup processes nothing
    EXPECT_TRUE(touch.Setup(kRate, 6) && touch.SetTempo(10));
    ExpectStopsInsideOneCall(touch, 6);
}

TEST(SoundTouchStream, FloatSamplesSaturateInsteadOfWrapping) {
    // Full scale 1.0 times 32768 would be 32768, so it is clamped to 32767, while -1.0 maps to
    // -32768 exactly; NaN gives 0 and infinity saturates.
    EXPECT_EQ(FloatToPcm16(1.5f), 32767);
    EXPECT_EQ(FloatToPcm16(1.0f), 32767);
    EXPECT_EQ(FloatToPcm16(-1.0f), -32768);
    EXPECT_EQ(FloatToPcm16(-7.0f), -32768);
    EXPECT_EQ(FloatToPcm16(0.5f), 16384);
    EXPECT_EQ(FloatToPcm16(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloatToPcm16(std::numeric_limits<float>::infinity()), 32767);
}

// The batch conversion gives the bytes of the one-at-a-time one: rounding
// steps and ties around every edge, huge values, infinities, NaNs, denormals
// and random bit patterns, in every lane and in the tail.
TEST(SoundTouchStream, BatchConversionMatchesOneAtATime) {
    using Limits = std::numeric_limits<float>;
    // Special values: signed zeros, infinities, NaNs of both signs, the float extremes, denormals
    // and magnitudes well past the 16-bit and 32-bit integer ranges.
    std::vector<float> values = {0.0f,          -0.0f,          Limits::infinity(),
                                 -Limits::infinity(), Limits::quiet_NaN(), -Limits::quiet_NaN(),
                                 Limits::signaling_NaN(), Limits::max(), Limits::lowest(),
                                 Limits::denorm_min(), -Limits::denorm_min(), 65536.0f,
                                 -65536.0f, 1e10f, -1e10f, 2147483648.0f, -2147483648.0f};
    // Each edge is in PCM units; steps of half a unit from -3 to +3, plus the next float either
    // way, land on and beside rounding ties. For example, edge 32767 with half = 1 gives 32767.5 /
    // 32768.
    for (float edge : {0.0f, 1.0f, -1.0f, 32766.0f, 32767.0f, -32767.0f, -32768.0f, -32769.0f})
        for (int half = -6; half <= 6; ++half) {
            const float scaled = edge + 0.5f * static_cast<float>(half);
            values.push_back(scaled / 32768.0f);
            values.push_back(std::nextafter(scaled, 1e9f) / 32768.0f);
            values.push_back(std::nextafter(scaled, -1e9f) / 32768.0f);
        }
    // A fixed seed keeps the random values the same on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    // Ordinary audio values, some slightly beyond full scale so clipping is exercised.
    std::uniform_real_distribution<float> audio(-1.1f, 1.1f);
    for (int i = 0; i < 100000; ++i)
        values.push_back(audio(random));
    values.push_back(0.25f); // a tail past the last full group

    std::vector<std::int16_t> batch(values.size());
    FloatsToPcm16(values.data(), batch.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(batch[i], FloatToPcm16(values[i])) << "value " << values[i] << " at " << i;
}
