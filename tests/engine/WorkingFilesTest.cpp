// A working file the program wrote for a document goes, with its peak file,
// once the last document and peak build holding it let go; other files stay.
#include "DocumentTestUtil.h"
#include "engine/document/CRawFile.h"
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kFrames = 441000; // mono

bool Exists(const std::wstring& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(WideToUtf8(path)));
}

void BuildAndWait(CWaveDoc& doc) {
    doc.BuildBlocks(true, 1000.0f);
    ASSERT_TRUE(WaitUntil([&] { return !doc.File().IsBuilding(); }));
}

// Puts a pipe in place of the working file, so that a peak build started on it
// waits until Feed writes its audio.
void MakePipe(const std::wstring& working) {
    std::filesystem::remove(WideToUtf8(working));
    ASSERT_EQ(mkfifo(WideToUtf8(working).c_str(), 0600), 0);
}

void Feed(const std::wstring& pipePath, const std::vector<std::int16_t>& samples) {
    CRawFile pipe;
    ASSERT_TRUE(pipe.Create(pipePath));
    ASSERT_TRUE(pipe.Write(samples.data(), samples.size() * 2));
    pipe.Close();
}

} // namespace

TEST(WorkingFiles, OwnedFilesGoWithTheLastCopyAndAFileNobodyOwnsStays) {
    CTempDir dir;
    const std::wstring owned = dir / "0.pcm";
    const std::wstring clip = dir / "copy.pcm";
    WriteRaw(owned, NoiseSamples(kFrames, 1));
    WriteRaw(clip, NoiseSamples(kFrames, 2));
    auto doc = std::make_unique<CWaveDoc>();
    ASSERT_TRUE(doc->OpenPcm(owned, 44100, 1));
    doc->File().TakeOwnership();
    BuildAndWait(*doc);
    auto copy = std::make_unique<CWaveDoc>(*doc);
    ASSERT_TRUE(copy->OpenPcm(owned, 44100, 1)); // the same file again: still held
    EXPECT_TRUE(copy->File().IsOwned());
    doc.reset();
    EXPECT_TRUE(Exists(owned));
    EXPECT_TRUE(Exists(owned + L".block"));

    ASSERT_TRUE(copy->OpenPcm(clip, 44100, 1));
    EXPECT_FALSE(copy->File().IsOwned());
    EXPECT_FALSE(Exists(owned));
    EXPECT_FALSE(Exists(owned + L".block"));
    BuildAndWait(*copy);
    copy.reset();
    EXPECT_TRUE(Exists(clip));
    EXPECT_TRUE(Exists(clip + L".block"));
}

// A working file whose peak build waits to read the audio (a pipe here), and
// the next file the document moves on to.
class PipedBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteRaw(next, NoiseSamples(kFrames, 3));
        WriteRaw(working, samples);
    }
    // The build ends once fed; the document's next build lets it go, and the
    // old files with it: none comes back after them.
    void FeedAndExpectTheFilesGoWithTheBuild(CWaveDoc& doc) {
        EXPECT_TRUE(Exists(working)) << "removed under the running job";
        Feed(working, samples);
        ASSERT_TRUE(WaitUntil([&] { return !doc.File().IsBuilding(); }));
        EXPECT_TRUE(Exists(working + L".block"));
        BuildAndWait(doc);
        EXPECT_FALSE(Exists(working));
        EXPECT_FALSE(Exists(working + L".block"));
        EXPECT_TRUE(Exists(next));
    }

    CTempDir dir;
    const std::wstring working = dir / "1.pcm";
    const std::wstring next = dir / "2.pcm";
    const std::vector<std::int16_t> samples = NoiseSamples(kFrames, 4);
};

// The view took over the record's running build and then moved on to another
// file: the build's files stay until its job has ended and the build is gone.
TEST_F(PipedBuildTest, ARunningPeakBuildKeepsItsFilesUntilItIsGone) {
    auto record = std::make_unique<CWaveDoc>();
    ASSERT_TRUE(record->OpenPcm(working, 44100, 1));
    record->File().TakeOwnership();
    MakePipe(working);
    record->BuildBlocks(true, 1000.0f);
    CWaveDoc view;
    view.AssignKeepingOwners(*record);
    view.BuildBlocks(true, 1000.0f); // takes the running build over
    record.reset();
    ASSERT_TRUE(view.OpenPcm(next, 44100, 1));
    FeedAndExpectTheFilesGoWithTheBuild(view);
}

// Files owned only once their peak build is under way: the build keeps them
// as it would have from its start.
TEST_F(PipedBuildTest, OwnershipTakenDuringAPeakBuildKeepsTheFilesForIt) {
    CWaveDoc doc;
    ASSERT_TRUE(doc.OpenPcm(working, 44100, 1));
    MakePipe(working);
    doc.BuildBlocks(true, 1000.0f);
    doc.File().TakeOwnership();
    ASSERT_TRUE(doc.OpenPcm(next, 44100, 1)); // lets go; its build still waits
    FeedAndExpectTheFilesGoWithTheBuild(doc);
}
