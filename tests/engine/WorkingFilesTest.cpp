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

// The view took over a build that still waits to read the audio (a pipe here)
// and then moved on to another file: the build's files stay until its job has
// ended and the build is gone, and no peak file comes back after them.
TEST(WorkingFiles, ARunningPeakBuildKeepsItsFilesUntilItIsGone) {
    CTempDir dir;
    const std::wstring working = dir / "1.pcm";
    const std::wstring next = dir / "2.pcm";
    WriteRaw(next, NoiseSamples(kFrames, 3));
    const std::vector<std::int16_t> samples = NoiseSamples(kFrames, 4);
    WriteRaw(working, samples);

    auto record = std::make_unique<CWaveDoc>();
    ASSERT_TRUE(record->OpenPcm(working, 44100, 1));
    record->File().TakeOwnership();
    std::filesystem::remove(WideToUtf8(working));
    ASSERT_EQ(mkfifo(WideToUtf8(working).c_str(), 0600), 0);
    record->BuildBlocks(true, 1000.0f);
    CWaveDoc view;
    view.AssignKeepingOwners(*record);
    view.BuildBlocks(true, 1000.0f); // takes the running build over
    record.reset();
    ASSERT_TRUE(view.OpenPcm(next, 44100, 1));
    EXPECT_TRUE(Exists(working)) << "removed under the running job";

    CRawFile pipe;
    ASSERT_TRUE(pipe.Create(working));
    ASSERT_TRUE(pipe.Write(samples.data(), samples.size() * 2));
    pipe.Close();
    ASSERT_TRUE(WaitUntil([&] { return !view.File().IsBuilding(); }));
    EXPECT_TRUE(Exists(working + L".block"));
    BuildAndWait(view); // the view's next build lets the old one go
    EXPECT_FALSE(Exists(working));
    EXPECT_FALSE(Exists(working + L".block"));
    EXPECT_TRUE(Exists(next));
}
