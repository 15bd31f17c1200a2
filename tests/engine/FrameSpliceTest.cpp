#include "FileSizeLimit.h"
#include "RampFile.h"

#include "engine/actions/ActionFile.h"

#include "engine/actions/FrameSplice.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kFrames = 50000;
const ClipFormat kStereo{44100, 2};

std::vector<std::int16_t> Concat(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Range {
    std::uint64_t begin, end;
};
const Range kRanges[] = {{0, 0}, {0, kFrames - 1}, {10, 20}, {kFrames - 1, kFrames - 1},
                         {1234, 40000}};

class FrameSpliceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteRamp(dir.NarrowPath("src.pcm"), kFrames)); }
    std::vector<std::int16_t> Result() { return ReadSamples(dir.NarrowPath("out.pcm")); }
    CTempDir dir;
};

TEST_F(FrameSpliceTest, CutRemovesTheSelectionIntoTheClip) {
    for (const Range& r : kRanges) {
        ASSERT_TRUE(SpliceCut(dir.Path("src.pcm"), dir.Path("out.pcm"), dir.Path("copy.pcm"),
                              kStereo, r.begin, r.end));
        EXPECT_EQ(Result(), Concat({RampSamples(0, r.begin),
                                    RampSamples(r.end + 1, kFrames - r.end - 1)}))
            << r.begin << ".." << r.end;
        EXPECT_EQ(ReadSamples(dir.NarrowPath("copy.pcm")),
                  RampSamples(r.begin, r.end - r.begin + 1));
        ClipFormat format;
        EXPECT_TRUE(ReadClipFormat(dir.Path("copy.pcm"), format));
        EXPECT_EQ(format, kStereo);
    }
}

TEST_F(FrameSpliceTest, KeepLeavesOnlyTheSelection) {
    for (const Range& r : kRanges) {
        ASSERT_TRUE(SpliceKeep(dir.Path("src.pcm"), dir.Path("out.pcm"), 4, r.begin, r.end));
        EXPECT_EQ(Result(), RampSamples(r.begin, r.end - r.begin + 1));
    }
}

TEST_F(FrameSpliceTest, ReplacePutsTheInsertInPlaceOfTheSelection) {
    const auto insert = RampSamples(7000, 333);
    ASSERT_TRUE(WriteSamples(dir.NarrowPath("clip.pcm"), insert));
    for (const Range& r : kRanges) {
        std::uint64_t pasted = 0;
        ASSERT_TRUE(SpliceReplace(dir.Path("src.pcm"), dir.Path("out.pcm"), dir.Path("clip.pcm"),
                                  4, r.begin, r.end, pasted));
        EXPECT_EQ(pasted, 333u);
        EXPECT_EQ(Result(), Concat({RampSamples(0, r.begin), insert,
                                    RampSamples(r.end + 1, kFrames - r.end - 1)}))
            << r.begin << ".." << r.end;
    }
}

TEST_F(FrameSpliceTest, CutThenPasteOverOneFrameReplacesThatFrame) {
    ASSERT_TRUE(SpliceCut(dir.Path("src.pcm"), dir.Path("cut.pcm"), dir.Path("copy.pcm"),
                          kStereo, 100, 199));
    std::uint64_t pasted = 0;
    ASSERT_TRUE(SpliceReplace(dir.Path("cut.pcm"), dir.Path("out.pcm"), dir.Path("copy.pcm"), 4,
                              100, 100, pasted));
    EXPECT_EQ(Result(), Concat({RampSamples(0, 200), RampSamples(201, kFrames - 201)}));
}

TEST_F(FrameSpliceTest, FailuresLeaveNoResult) {
    std::uint64_t pasted = 0;
    EXPECT_FALSE(SpliceKeep(dir.Path("missing.pcm"), dir.Path("out.pcm"), 4, 0, 10));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
    EXPECT_FALSE(SpliceReplace(dir.Path("src.pcm"), dir.Path("out.pcm"), dir.Path("none.pcm"), 4,
                               0, 10, pasted));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
    EXPECT_FALSE(SpliceCut(dir.Path("src.pcm"), dir.Path("no/such/out.pcm"),
                           dir.Path("copy.pcm"), kStereo, 0, 10));
}

TEST_F(FrameSpliceTest, FullDiskLeavesNoResultAndNoClip) {
    CFileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(SpliceCut(dir.Path("src.pcm"), dir.Path("out.pcm"), dir.Path("copy.pcm"),
                           kStereo, 10, 20));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
    EXPECT_FALSE(SpliceCut(dir.Path("src.pcm"), dir.Path("out.pcm"), dir.Path("copy.pcm"),
                           kStereo, 0, 40000));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
    EXPECT_FALSE(HasClip(dir.Path("copy.pcm")));
    EXPECT_FALSE(SpliceKeep(dir.Path("src.pcm"), dir.Path("out.pcm"), 4, 0, 40000));
    EXPECT_FALSE(FileExists(dir.Path("out.pcm")));
}

TEST(CopyBuffer, PreparesOnlyAClipOfItsOwnFormatUnconverted) {
    CTempDir dir;
    std::wstring usable, error;
    EXPECT_FALSE(PrepareClip(dir.Path("copy.pcm"), kStereo, dir.Path("conv.pcm"), usable, error));
    EXPECT_EQ(error, L"There are currently no copied audio clips");
    ASSERT_TRUE(WriteRamp(dir.NarrowPath("src.pcm"), 100));
    ASSERT_TRUE(SaveClip(dir.Path("src.pcm"), 10, 19, kStereo, dir.Path("copy.pcm")));
    EXPECT_TRUE(HasClip(dir.Path("copy.pcm")));
    EXPECT_EQ(ReadSamples(dir.NarrowPath("copy.pcm")), RampSamples(10, 10));
    ASSERT_TRUE(PrepareClip(dir.Path("copy.pcm"), kStereo, dir.Path("conv.pcm"), usable, error));
    EXPECT_EQ(usable, dir.Path("copy.pcm"));
    // A clip without its format is no clip.
    RemoveFile(ClipFormatPath(dir.Path("copy.pcm")));
    EXPECT_FALSE(HasClip(dir.Path("copy.pcm")));
}

} // namespace
