/*
 * Tests the file splices that cut, keep or replace an inclusive frame range of a raw PCM file,
 * using a ramp source whose samples RampSamples can reproduce for any frame span. Each test
 * rewrites the 50000-frame source in SetUp, and the loops reuse out.pcm for every range. SpliceCut
 * also stores the removed frames as a clip with a format sidecar that PrepareClip and HasClip read
 * back, and SpliceReplace pastes such a clip and reports its frame count. Failure cases, a stop
 * request and a file size limit must leave no output file, and a failed cut must keep the clip it
 * would have replaced.
 */
#include "FileSizeLimit.h"
#include "RampFile.h"

#include "engine/actions/ActionFile.h"

#include "engine/actions/FrameSplice.h"

#include <gtest/gtest.h>

namespace {

// At 4 bytes per stereo 16-bit frame the source is 200000 bytes, well past the 64 KiB limits used
// below.
constexpr std::uint64_t kFrames = 50000;
const ClipFormat kStereo{44100, 2};

// Joins expected sample runs in order to build a whole expected file.
std::vector<std::int16_t> Concat(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Both ends are frame indexes included in the range, so a range holds end - begin + 1 frames and
// never fewer than one.
struct Range {
    std::uint64_t begin, end;
};
// The first frame alone, the whole file, a small inner span, the last frame alone and a large
// middle span.
const Range kRanges[] = {
    {0, 0}, {0, kFrames - 1}, {10, 20}, {kFrames - 1, kFrames - 1}, {1234, 40000}};

class FrameSpliceTest : public ::testing::Test {
protected:
    // A fresh source for each test; the loops in a test then overwrite out.pcm and copy.pcm for
    // every range.
    void SetUp() override { WriteRamp(dir / "src.pcm", kFrames); }
    std::vector<std::int16_t> Result() { return ReadRaw(dir / "out.pcm"); }
    CTempDir dir;
};

TEST_F(FrameSpliceTest, CutRemovesTheSelectionIntoTheClip) {
    for (const Range& r : kRanges) {
        ASSERT_TRUE(
            SpliceCut(dir / "src.pcm", dir / "out.pcm", dir / "copy.pcm", kStereo, r.begin, r.end));
        // Frames before begin followed by those after end; for {10, 20} that is RampSamples(0, 10)
        // then RampSamples(21, 49979).
        EXPECT_EQ(Result(),
                  Concat({RampSamples(0, r.begin), RampSamples(r.end + 1, kFrames - r.end - 1)}))
            << r.begin << ".." << r.end;
        // The clip holds exactly the removed frames, both ends included.
        EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(r.begin, r.end - r.begin + 1));
        ClipFormat format;
        EXPECT_TRUE(ReadClipFormat(dir / "copy.pcm", format));
        EXPECT_EQ(format, kStereo);
        // The clip it replaced is not kept on disk.
        EXPECT_EQ(dir.Entries(),
                  (std::vector<std::string>{"copy.pcm", "copy.pcm.fmt", "out.pcm", "src.pcm"}));
    }
}

TEST_F(FrameSpliceTest, KeepLeavesOnlyTheSelection) {
    for (const Range& r : kRanges) {
        ASSERT_TRUE(SpliceKeep(dir / "src.pcm", dir / "out.pcm", 4, r.begin, r.end));
        EXPECT_EQ(Result(), RampSamples(r.begin, r.end - r.begin + 1));
    }
}

TEST_F(FrameSpliceTest, ReplacePutsTheInsertInPlaceOfTheSelection) {
    // 333 frames starting at ramp value 7000, so they can be told apart from any source frame.
    const auto insert = RampSamples(7000, 333);
    WriteRaw(dir / "clip.pcm", insert);
    for (const Range& r : kRanges) {
        std::uint64_t pasted = 0;
        ASSERT_TRUE(SpliceReplace(dir / "src.pcm", dir / "out.pcm", dir / "clip.pcm", 4, r.begin,
                                  r.end, pasted));
        // The pasted count is the clip's length whatever the size of the replaced range.
        EXPECT_EQ(pasted, 333u);
        EXPECT_EQ(Result(), Concat({RampSamples(0, r.begin), insert,
                                    RampSamples(r.end + 1, kFrames - r.end - 1)}))
            << r.begin << ".." << r.end;
    }
}

TEST_F(FrameSpliceTest, CutThenPasteOverOneFrameReplacesThatFrame) {
    // Cuts 100 frames (100..199), so cut.pcm frame 100 is source frame 200.
    ASSERT_TRUE(SpliceCut(dir / "src.pcm", dir / "cut.pcm", dir / "copy.pcm", kStereo, 100, 199));
    std::uint64_t pasted = 0;
    // Replacing that single frame with the clip restores source frames 100..199 and loses source
    // frame 200, hence the gap in the expected result.
    ASSERT_TRUE(
        SpliceReplace(dir / "cut.pcm", dir / "out.pcm", dir / "copy.pcm", 4, 100, 100, pasted));
    EXPECT_EQ(Result(), Concat({RampSamples(0, 200), RampSamples(201, kFrames - 201)}));
}

TEST_F(FrameSpliceTest, FailuresLeaveNoResult) {
    std::uint64_t pasted = 0;
    // Missing source.
    EXPECT_FALSE(SpliceKeep(dir / "missing.pcm", dir / "out.pcm", 4, 0, 10));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    // Missing clip to paste.
    EXPECT_FALSE(
        SpliceReplace(dir / "src.pcm", dir / "out.pcm", dir / "none.pcm", 4, 0, 10, pasted));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    // A format without channels has no frames, not even at the end to append to.
    EXPECT_FALSE(
        SpliceReplace(dir / "src.pcm", dir / "out.pcm", dir / "src.pcm", 0, 0, 0, pasted));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    // The output folder does not exist.
    EXPECT_FALSE(
        SpliceCut(dir / "src.pcm", dir / "no/such/out.pcm", dir / "copy.pcm", kStereo, 0, 10));
    // A stopped edit leaves no result either.
    EXPECT_FALSE(SpliceReplace(dir / "src.pcm", dir / "out.pcm", dir / "src.pcm", 4, 0, 10, pasted,
                               [] { return false; }));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
}

TEST_F(FrameSpliceTest, FullDiskLeavesNoResultAndNoClip) {
    // Writes past 65536 bytes fail; each splice below needs far more than that.
    CFileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(SpliceCut(dir / "src.pcm", dir / "out.pcm", dir / "copy.pcm", kStereo, 10, 20));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    // A 40001-frame clip is 160004 bytes, so the clip write fails as well as the result.
    EXPECT_FALSE(SpliceCut(dir / "src.pcm", dir / "out.pcm", dir / "copy.pcm", kStereo, 0, 40000));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    EXPECT_FALSE(HasClip(dir / "copy.pcm"));
    EXPECT_FALSE(SpliceKeep(dir / "src.pcm", dir / "out.pcm", 4, 0, 40000));
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
}

TEST_F(FrameSpliceTest, ACutWhoseTailFailsKeepsTheEarlierClip) {
    // An earlier clip with a different format sits in copy.pcm, then a successful cut replaces it
    // with frames 30..39 in kStereo.
    ASSERT_TRUE(SaveClip(dir / "src.pcm", 10, 19, {8000, 2}, dir / "copy.pcm"));
    ASSERT_TRUE(SpliceCut(dir / "src.pcm", dir / "out.pcm", dir / "copy.pcm", kStereo, 30, 39));
    {
        // Head and clip fit; the tail of the result does not.
        CFileSizeLimit limit(64 * 1024);
        // A 100-frame cut needs a 400-byte head and a 400-byte clip but a tail of about 199 KB, so
        // the tail write is the one that fails.
        EXPECT_FALSE(
            SpliceCut(dir / "src.pcm", dir / "out.pcm", dir / "copy.pcm", {22050, 2}, 100, 199));
    }
    // The earlier successful cut had left out.pcm; the failed cut leaves nothing there.
    EXPECT_FALSE(FileExists(dir / "out.pcm"));
    // Frames 30..39 and kStereo survive, not the 22050 Hz clip the failed cut was writing.
    EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(30, 10));
    ClipFormat format;
    ASSERT_TRUE(ReadClipFormat(dir / "copy.pcm", format));
    EXPECT_EQ(format, kStereo);
}

TEST(CopyBuffer, PreparesOnlyAClipOfItsOwnFormatUnconverted) {
    CTempDir dir;
    std::wstring usable, error;
    // With no clip yet, preparing fails with this message.
    EXPECT_FALSE(PrepareClip(dir / "copy.pcm", kStereo, dir / "conv.pcm", usable, error));
    EXPECT_EQ(error, L"There are currently no copied audio clips");
    WriteRamp(dir / "src.pcm", 100);
    ASSERT_TRUE(SaveClip(dir / "src.pcm", 10, 19, kStereo, dir / "copy.pcm"));
    EXPECT_TRUE(HasClip(dir / "copy.pcm"));
    EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(10, 10));
    // A clip already in the target format is used where it is, so usable names the clip itself and
    // no conversion file is needed.
    ASSERT_TRUE(PrepareClip(dir / "copy.pcm", kStereo, dir / "conv.pcm", usable, error));
    EXPECT_EQ(usable, dir / "copy.pcm");
    // A clip without its format is no clip.
    RemoveFile(ClipFormatPath(dir / "copy.pcm"));
    EXPECT_FALSE(HasClip(dir / "copy.pcm"));
}

} // namespace
