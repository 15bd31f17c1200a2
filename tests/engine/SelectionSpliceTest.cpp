#include "engine/actions/SelectionSplice.h"
#include "DiskFull.h"
#include "RampFile.h"
#include "engine/actions/CGainProcessor.h"

#include <gtest/gtest.h>

namespace {

const auto kGo = [] { return true; };

} // namespace

TEST(SelectionSplice, StreamsOnlyTheSelectionAndSplicesItBack) {
    CTempDir dir;
    ASSERT_TRUE(WriteRamp(dir.NarrowPath("src.pcm"), 300000));
    CGainProcessor unity(256, 2);
    std::vector<int> percents;
    const std::int64_t n = StreamSelection(
        dir.Path("src.pcm"), dir.Path("body.pcm"), 1000, 200000, 2, 65536, unity,
        [&](int p) { percents.push_back(p); }, kGo);
    EXPECT_EQ(n, 200000);
    EXPECT_EQ(percents, (std::vector<int>{32, 65, 98, 100}));
    EXPECT_EQ(ReadSamples(dir.NarrowPath("body.pcm")), RampSamples(1000, 200000));

    ASSERT_TRUE(
        SpliceBody(dir.Path("src.pcm"), dir.Path("body.pcm"), dir.Path("out.pcm"), 10, 250000, 4));
    auto expected = RampSamples(0, 10);
    const auto body = RampSamples(1000, 200000), tail = RampSamples(250000, 50000);
    expected.insert(expected.end(), body.begin(), body.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadSamples(dir.NarrowPath("out.pcm")), expected);
}

TEST(SelectionSplice, StopAndFailuresLeaveNoFile) {
    CTempDir dir;
    ASSERT_TRUE(WriteRamp(dir.NarrowPath("src.pcm"), 300000));
    CGainProcessor gain(128, 2);
    int chunks = 0;
    EXPECT_EQ(StreamSelection(
                  dir.Path("src.pcm"), dir.Path("body.pcm"), 0, 300000, 2, 65536, gain,
                  [&](int) { ++chunks; }, [&] { return chunks < 1; }),
              -1);
    EXPECT_EQ(chunks, 1);
    EXPECT_FALSE(FileExists(dir.Path("body.pcm")));

    EXPECT_EQ(StreamSelection(dir.Path("missing.pcm"), dir.Path("body.pcm"), 0, 10, 2, 65536, gain,
                              {}, kGo),
              -1);
    EXPECT_FALSE(FileExists(dir.Path("body.pcm")));
    EXPECT_FALSE(
        SpliceBody(dir.Path("src.pcm"), dir.Path("missing.pcm"), dir.Path("out.pcm"), 0, 0, 4));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
}

TEST(SelectionSplice, FullDiskFailsWithoutResult) {
    CTempDir dir;
    ASSERT_TRUE(WriteRamp(dir.NarrowPath("src.pcm"), 300000));
    ASSERT_TRUE(WriteRamp(dir.NarrowPath("body.pcm"), 1000));
    CGainProcessor gain(128, 2);
    CDiskFull full(500000);
    EXPECT_EQ(StreamSelection(dir.Path("src.pcm"), dir.Path("b2.pcm"), 0, 300000, 2, 65536, gain,
                              {}, kGo),
              -1);
    EXPECT_FALSE(FileExists(dir.Path("b2.pcm")));
    EXPECT_FALSE(
        SpliceBody(dir.Path("src.pcm"), dir.Path("body.pcm"), dir.Path("out.pcm"), 0, 0, 4));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
}
