#include "engine/document/CTaskExtraBlock.h"
#include "DocumentTestUtil.h"
#include "engine/document/ReduceRangeSamples.h"
#include "foundation/SmallTmpfs.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Built {
    bool complete;
    bool building;
    int notified;
    std::uint64_t bytes;
};

Built RunJob(const std::wstring& peak, const std::wstring& working, int channels,
             int samplesPerBlock, bool stopFirst = false) {
    std::atomic<bool> building{true};
    CCountingOwner owner;
    CTaskExtraBlock job(peak, working, channels, samplesPerBlock, &building, &owner);
    if (stopFirst)
        job.Stop();
    bool complete = job.RunOnCurrentThread();
    return {complete, building.load(), owner.notified.load(), job.BytesWritten()};
}

} // namespace

TEST(CTaskExtraBlock, TenMonoSamplesInBlocksOfFour) {
    CTempDir dir;
    const std::wstring working = (dir / "1.pcm");
    // all positive, all negative, then a shorter all-zero block
    WriteRaw(working, {5, 1, 9, 9, -3, -7, -1, -7, 0, 0});
    Built built = RunJob(working + L".block", working, 1, 4);
    EXPECT_TRUE(built.complete);
    EXPECT_FALSE(built.building);
    EXPECT_EQ(built.notified, 1);
    EXPECT_EQ(built.bytes, 12u);
    EXPECT_EQ(ReadPeakFile(working + L".block"),
              (std::vector<CRangeSample>{{0, 9}, {-7, 0}, {0, 0}}));
}

// Blocks larger and smaller than one read, across read boundaries.
TEST(CTaskExtraBlock, MatchesAPlainScanForAnyBlockSize) {
    CTempDir dir;
    const std::wstring working = (dir / "2.pcm");
    const auto samples = NoiseSamples(1348577, 7); // over one read, odd count
    WriteRaw(working, samples);
    for (int channels : {1, 2}) {
        for (int perBlock : {1, 22, 700001, 2000000}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(perBlock));
            Built built = RunJob(working + L".block", working, channels, perBlock);
            ASSERT_TRUE(built.complete);
            auto expected = ExpectedPeaks(samples, static_cast<std::size_t>(perBlock) * channels);
            EXPECT_TRUE(ReadPeakFile(working + L".block") == expected);
        }
    }
}

// The building flag used to stay set, or the job crashed, on these exits.
TEST(CTaskExtraBlock, EveryFailedExitClearsTheFlagAndNotifiesNobody) {
    CTempDir dir;
    const std::wstring working = (dir / "3.pcm");
    WriteRaw(working, {1, 2, 3, 4});
    struct Case {
        const char* what;
        std::wstring peak;
        std::wstring working;
        bool stopFirst;
    };
    const Case cases[] = {
        {"missing working file", (dir / "none.pcm.block"), (dir / "none.pcm"), false},
        {"peak file cannot be created", (dir / "no/such/folder.block"), working, false},
        {"stopped before it ran", (dir / "stopped.block"), working, true},
        {"empty working path", (dir / ".block"), L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Built built = RunJob(c.peak, c.working, 1, 2, c.stopFirst);
        EXPECT_FALSE(built.complete);
        EXPECT_FALSE(built.building);
        EXPECT_EQ(built.notified, 0);
        EXPECT_FALSE(std::filesystem::exists(c.peak)) << "no peak file is left behind";
    }
}

// Records the disk had no room for would read as silence.
TEST(CTaskExtraBlock, APeakFileCutShortByAFullDiskIsNotLeftBehind) {
    CSmallTmpfs disk(16 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    CTempDir dir;
    const std::wstring working = (dir / "4.pcm");
    WriteRaw(working, NoiseSamples(200000, 3));
    const std::wstring peak = Utf8ToWide(disk.Path()) + L"/4.pcm.block";
    Built built = RunJob(peak, working, 1, 1);
    EXPECT_FALSE(built.complete);
    EXPECT_FALSE(built.building);
    EXPECT_EQ(built.notified, 0);
    EXPECT_FALSE(std::filesystem::exists(peak));
}

TEST(ReduceRangeSamples, WidestRangeOfEachGroup) {
    const std::vector<CRangeSample> records{{-1, 2}, {-5, 1}, {0, 7}, {0, 0}, {-2, 0}, {-3, 3}};
    EXPECT_EQ(ReduceRangeSamples(records, 2),
              (std::vector<CRangeSample>{{-5, 2}, {0, 7}, {-3, 3}}));
    EXPECT_EQ(ReduceRangeSamples(records, 3), (std::vector<CRangeSample>{{-5, 7}, {-3, 3}}));
    EXPECT_EQ(ReduceRangeSamples(records, 1), records);
    EXPECT_TRUE(ReduceRangeSamples({}, 4).empty());
}

// A job queued in one document is stopped by a newer build of the same peak
// file in another; when its worker reaches it, it must not wait for that build.
TEST(CTaskExtraBlock, AStoppedJobDoesNotWaitForAnotherBuildOfTheSameFile) {
    CTempDir dir;
    const std::wstring working = (dir / "pipe.pcm");
    const std::wstring peak = working + L".block";
    ASSERT_EQ(mkfifo(WideToUtf8(working).c_str(), 0600), 0);
    std::atomic<bool> building{true};
    CTaskExtraBlock queued(peak, working, 1, 4, &building, nullptr);
    std::atomic<bool> holderBuilding{true};
    CTaskExtraBlock holder(peak, working, 1, 4, &holderBuilding, nullptr); // stops queued
    auto held = std::async(std::launch::async, [&] { return holder.RunOnCurrentThread(); });
    // Opening the pipe for writing returns once the holder has opened it, holding the file.
    const int writer = ::open(WideToUtf8(working).c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);

    auto waited = std::async(std::launch::async, [&] { return queued.RunOnCurrentThread(); });
    const bool prompt = waited.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::close(writer); // the holder reads the end and completes
    EXPECT_TRUE(held.get());
    EXPECT_TRUE(prompt) << "the stopped job waited for the other build";
    EXPECT_FALSE(waited.get());
    EXPECT_FALSE(building.load());
}
