// The import decodes on the codec's own threads and writes behind the decode:
// the working file stays byte-identical to a plain decode, a pause or a stop
// in mid-import behaves as before, and a failed write fails the import.
#include "CodecTestUtil.h"
#include "DocumentTestUtil.h"
#include "PausingWindow.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/CTaskDecodeAudio.h"
#include "engine/codec/CWriteBehind.h"
#include "foundation/CTaskPool.h"
#include "foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRate = 96000;
constexpr int kChannels = 8;
// CPausingWindow pauses the job at this post, and StartAndPark expects to find exactly this many
// posts.
constexpr int kPauseAtPost = 3;
const std::wstring kJobName = L"import";

// An eight-channel 96 kHz flac of a few seconds: many frames for the decoder's threads.
std::wstring WriteFlac(const CTempDir& dir) {
    // 384000 frames of 8 channels, about 6 MB of PCM.
    constexpr std::int64_t kFrames = kRate * 4;
    WriteRaw(dir / "source.pcm", TestSamples(kFrames, kChannels));
    CMediaInfo info;
    info.SetFormat(kRate, 16, kChannels, kFrames);
    info.sourcePath = dir / "source.wav";
    CAudioCodec codec;
    // An export result of 1 is the success this helper needs before the tests decode it.
    EXPECT_EQ(codec.ExportRawPcm(info, dir / "source.pcm", dir / "source.flac", 5), 1);
    return dir / "source.flac";
}

class ImportOverlapTest : public ::testing::Test {
protected:
    // Starts the decode in the pool and waits until the window has paused it mid-import.
    void StartAndPark() {
        ASSERT_TRUE(pool.AddTask(kJobName, std::make_shared<CTaskDecodeAudio>(
                                               window.Handle(), source, dir / "w.pcm", 800)));
        // Waits for the TASK_PAUSED bit.
        ASSERT_TRUE(WaitUntil([&] { return (pool.GetTaskState(kJobName) & TASK_PAUSED) != 0; }));
        EXPECT_EQ(window.posts, kPauseAtPost);
    }
    // Waits for the one result message and takes ownership of its record; null if none came.
    std::unique_ptr<CStateMessage> TakeResult() {
        if (!window.WaitFor(UM_TASK_RESULT))
            return nullptr;
        auto results = window.Messages(UM_TASK_RESULT);
        EXPECT_EQ(results.size(), 1u);
        return std::unique_ptr<CStateMessage>(
            reinterpret_cast<CStateMessage*>(results.at(0).lParam));
    }

    CTempDir dir;
    // Members start in declaration order: dir must exist before WriteFlac uses it, and pool before
    // the window that refers to it.
    const std::wstring source = WriteFlac(dir);
    CTaskPool pool;
    CPausingWindow window{pool, kJobName, kPauseAtPost};
};

} // namespace

TEST_F(ImportOverlapTest, ThreadedDecodeGivesThePlainDecodesBytes) {
    // A plain decode is the reference for the threaded one.
    const DecodedAudio plain = DecodeAudio(source, true);
    ASSERT_TRUE(plain.ok);
    CAudioCodec codec;
    const CMediaInfo info = codec.DecodeToRawPcm(source, dir / "w.pcm", false);
    ASSERT_TRUE(info.decoded);
    EXPECT_EQ(info.decodedFrames, plain.frames);
    // Compared with == so a mismatch does not print millions of samples.
    EXPECT_TRUE(ReadRaw(dir / "w.pcm") == plain.samples);
}

TEST_F(ImportOverlapTest, PausedAndResumedGivesTheSameBytesAsNeverPaused) {
    CAudioCodec codec;
    ASSERT_TRUE(codec.DecodeToRawPcm(source, dir / "plain.pcm", false).decoded);
    StartAndPark();
    ASSERT_TRUE(pool.ResumeTask(kJobName));
    auto record = TakeResult();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, STATE_DONE);
    EXPECT_TRUE(ReadRaw(dir / "w.pcm") == ReadRaw(dir / "plain.pcm"));
    // More posts after resuming show the import went on from where it paused.
    EXPECT_GT(window.posts, kPauseAtPost + 1);
}

TEST_F(ImportOverlapTest, StoppingAPausedImportLeavesNoWorkingFile) {
    StartAndPark();
    ASSERT_TRUE(pool.StopTask(kJobName));
    // Waits for the pool to go idle so the stopped task has finished its cleanup.
    EXPECT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    auto record = TakeResult();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, STATE_CANCELLED);
    EXPECT_FALSE(PathExists(dir / "w.pcm"));
}

TEST_F(ImportOverlapTest, AFailedWriteFailsTheImport) {
    CAudioCodec codec;
    // Writes to /dev/full fail with ENOSPC, so the decode must report failure.
    EXPECT_FALSE(codec.DecodeToRawPcm(source, L"/dev/full", false).decoded);
}

// Pieces of every size across buffer edges arrive whole and in order; a full
// disk is a failure, reported by Write and by Close.
TEST(WriteBehind, WritesEveryPieceInOrderAndReportsAFullDisk) {
    CTempDir dir;
    const std::vector<std::int16_t> samples = TestSamples(100000, 3);
    CWriteBehind writer(4096, 3);
    ASSERT_TRUE(writer.Open(dir / "out.pcm"));
    const auto* bytes = reinterpret_cast<const char*>(samples.data());
    const std::size_t total = samples.size() * sizeof(std::int16_t);
    // Piece sizes run 1, 4, 13, 40, 121, 364, 1093, 3280, 9841, 9510 and on, all from 1 to 10007,
    // so they fall below, on and across the 4096-byte buffer edge.
    for (std::size_t at = 0, piece = 1; at < total; piece = piece * 3 % 10007 + 1) {
        const std::size_t take = std::min(piece, total - at);
        ASSERT_TRUE(writer.Write(bytes + at, take));
        at += take;
    }
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(ReadRaw(dir / "out.pcm") == samples);

    CWriteBehind full(4096, 3);
    ASSERT_TRUE(full.Open(L"/dev/full"));
    bool written = true;
    // Stops at the first failed Write; up to 100 writes of 4096 bytes.
    for (int i = 0; i < 100 && written; ++i)
        written = full.Write(bytes, 4096);
    // Passes if either a Write or the Close reports failure, since writes may still be buffered
    // when Write returns.
    EXPECT_FALSE(written && full.Close());
}
