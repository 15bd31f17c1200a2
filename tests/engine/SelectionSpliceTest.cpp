/*
 * Tests the streaming helpers behind selection edits on ramp files. StreamSelection copies a frame
 * range through a gain processor with progress and a stop check. SpliceInsert places one file's
 * frames inside another's at a frame offset. ApplyGainToFile scales a file by percent. Every
 * failure path, whether a stop, a missing input or a full disk, must leave no output file.
 */
#include "engine/actions/SelectionSplice.h"
#include "FileSizeLimit.h"
#include "RampFile.h"
#include "engine/actions/CGainProcessor.h"
#include "engine/actions/GainQ8.h"

#include <gtest/gtest.h>

namespace {

// A stop check that always lets the work go on.
const auto kGo = [] { return true; };

std::vector<std::int16_t> Concat(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST(SelectionSplice, StreamsOnlyTheSelection) {
    CTempDir dir;
    WriteRamp(dir / "src.pcm", 300000);
    // A gain of 256 leaves samples unchanged, so the body must equal the ramp slice exactly.
    CGainProcessor unity(256, 2);
    std::vector<int> percents;
    const std::int64_t n = StreamSelection(
        dir / "src.pcm", dir / "body.pcm", 1000, 200000, 2, 65536, unity,
        [&](int p) { percents.push_back(p); }, kGo);
    EXPECT_EQ(n, 200000);
    // 200000 frames in chunks of 65536 give four reports, truncated: 65536 / 200000 = 32%, 131072
    // gives 65%, 196608 gives 98%, then 100 for the rest.
    EXPECT_EQ(percents, (std::vector<int>{32, 65, 98, 100}));
    EXPECT_EQ(ReadRaw(dir / "body.pcm"), RampSamples(1000, 200000));
}

TEST(SelectionSplice, InsertKeepsEveryFrameAroundIt) {
    CTempDir dir;
    WriteRamp(dir / "src.pcm", 3000);
    WriteRaw(dir / "ins.pcm", std::vector<std::int16_t>(2 * 500, 7));
    // At the start, in the middle and at the very end, the 500 stereo frames of 7 must sit between
    // the ramp's two parts, and progress last reports those 500 frames.
    for (std::uint64_t at : {0, 1234, 3000}) {
        std::uint64_t seen = 0;
        ASSERT_TRUE(SpliceInsert(dir / "src.pcm", dir / "ins.pcm", dir / "out.pcm", at, 4,
                                 [&](std::uint64_t copied) {
                                     seen = copied;
                                     return true;
                                 }));
        EXPECT_EQ(seen, 500u);
        EXPECT_EQ(ReadRaw(dir / "out.pcm"),
                  Concat({RampSamples(0, at), std::vector<std::int16_t>(1000, 7),
                          RampSamples(at, 3000 - at)}))
            << at;
    }
}

// The stop check fails once one chunk has been reported, so the 300000-frame stream ends after a
// single 65536-frame chunk and returns -1.
TEST(SelectionSplice, StopAndFailuresLeaveNoFile) {
    CTempDir dir;
    WriteRamp(dir / "src.pcm", 300000);
    CGainProcessor gain(128, 2);
    int chunks = 0;
    EXPECT_EQ(StreamSelection(
                  dir / "src.pcm", dir / "body.pcm", 0, 300000, 2, 65536, gain,
                  [&](int) { ++chunks; }, [&] { return chunks < 1; }),
              -1);
    EXPECT_EQ(chunks, 1);
    EXPECT_FALSE(FileExists(dir / "body.pcm"));
    EXPECT_EQ(
        StreamSelection(dir / "missing.pcm", dir / "body.pcm", 0, 10, 2, 65536, gain, {}, kGo), -1);
    EXPECT_FALSE(FileExists(dir / "body.pcm"));
    EXPECT_FALSE(SpliceInsert(dir / "src.pcm", dir / "missing.pcm", dir / "out.pcm", 0, 4, {}));
    // A progress callback that returns false fails the insert even though both inputs exist.
    EXPECT_FALSE(SpliceInsert(dir / "src.pcm", dir / "src.pcm", dir / "out.pcm", 0, 4,
                              [](std::uint64_t) { return false; }));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    EXPECT_FALSE(ApplyGainToFile(dir / "out.pcm", dir / "missing.pcm", 50));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    int asked = 0; // stopped after the first of the file's three chunks
    EXPECT_FALSE(
        ApplyGainToFile(dir / "out.pcm", dir / "src.pcm", 50, [&] { return ++asked < 2; }));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    EXPECT_FALSE(SpliceInsert(
        dir / "src.pcm", dir / "src.pcm", dir / "out.pcm", 0, 4, [](std::uint64_t) { return true; },
        [] { return false; }));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
}

TEST(SelectionSplice, FullDiskFailsWithoutResult) {
    CTempDir dir;
    WriteRamp(dir / "src.pcm", 300000);
    WriteRamp(dir / "ins.pcm", 1000);
    CGainProcessor gain(128, 2);
    // Every output here holds 300000 stereo frames or more, 1,200,000 bytes, well over the limit
    // of 500000.
    CFileSizeLimit full(500000);
    EXPECT_EQ(StreamSelection(dir / "src.pcm", dir / "b2.pcm", 0, 300000, 2, 65536, gain, {}, kGo),
              -1);
    EXPECT_FALSE(FileExists(dir / "b2.pcm"));
    const CopyProgress pass = [](std::uint64_t) { return true; };
    EXPECT_FALSE(SpliceInsert(dir / "src.pcm", dir / "ins.pcm", dir / "out.pcm", 0, 4, pass));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    EXPECT_FALSE(ApplyGainToFile(dir / "out.pcm", dir / "src.pcm", 50));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
}

// The expected values match a gain of percent x 256 / 100 truncated, applied with rounding. For
// example, 99 gives 253 and 1000 x 253 / 256 = 988.3, so 988; 101 gives 258 and 20000 x 258 / 256
// = 20156.25, so 20156. At 200, 40000 clips to 32767 and 1 becomes 2.
TEST(ApplyGainToFile, VolumeIsContinuousAroundHundredPercent) {
    CTempDir dir;
    WriteRaw(dir / "src.pcm", {1000, -1000, 20000, 1});
    const struct {
        int percent;
        std::vector<std::int16_t> out;
    } cases[] = {
        {0, {0, 0, 0, 0}},
        {50, {500, -500, 10000, 1}},
        {99, {988, -988, 19766, 1}},
        {100, {1000, -1000, 20000, 1}},
        {101, {1008, -1008, 20156, 1}},
        {200, {2000, -2000, 32767, 2}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ApplyGainToFile(dir / "out.pcm", dir / "src.pcm", c.percent));
        EXPECT_EQ(ReadRaw(dir / "out.pcm"), c.out) << c.percent;
    }
}
