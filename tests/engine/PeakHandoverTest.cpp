// A worker builds the peaks of its result; the view's copy of the result takes
// them over instead of reading the audio again, unless something changed.
#include "DocumentTestUtil.h"
#include "engine/document/CPeakBuild.h"
#include "engine/document/CRawFile.h"
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kFrames = 441000; // mono: 22 frames per block at 1000 px, 44 at 500

// The view's document, installing a result record as the main window does.
struct View {
    CCountingOwner owner;
    CWaveDoc doc;
    View() { doc.SetOwner(&owner); }
    void Install(const CWaveDoc& record, float width) {
        doc.AssignKeepingOwners(record);
        doc.BuildBlocks(true, width);
    }
    // Opens path again, as an edit of it would, and builds for 1000 px.
    void Reopen(const std::wstring& path) {
        EXPECT_TRUE(doc.OpenPcm(path, 44100, 1));
        doc.BuildBlocks(true, 1000.0f);
    }
};

struct Working {
    explicit Working(const CTempDir& dir, const char* name = "result.pcm")
        : path(dir / name), samples(NoiseSamples(kFrames, 21)) {
        WriteRaw(path, samples);
    }
    void Rewrite(std::vector<std::int16_t> data) {
        samples = std::move(data);
        WriteRaw(path, samples);
    }
    std::wstring peaks() const { return path + L".block"; }
    std::wstring path;
    std::vector<std::int16_t> samples;
};

// A record whose worker built the peaks for a view 1000 px wide, finished and
// told worker so.
std::unique_ptr<CWaveDoc> BuiltRecord(const Working& working, CCountingOwner& worker) {
    auto record = std::make_unique<CWaveDoc>();
    EXPECT_TRUE(record->OpenPcm(working.path, 44100, 1));
    record->SetOwner(&worker);
    record->BuildBlocks(true, 1000.0f);
    EXPECT_TRUE(WaitUntil([&] { return worker.notified.load() == 1; }));
    return record;
}

} // namespace

TEST(PeakHandover, AFinishedPeakFileIsTakenOverAndReportedAtOnce) {
    CTempDir dir;
    Working working(dir);
    CCountingOwner worker;
    auto record = BuiltRecord(working, worker);
    const std::uint64_t started = CPeakBuild::StartedCount();
    View view;
    view.Install(*record, 1000.0f);
    record.reset();
    EXPECT_EQ(CPeakBuild::StartedCount(), started);
    EXPECT_FALSE(view.doc.File().IsBuilding());
    EXPECT_EQ(view.owner.notified.load(), 1); // the view updates its range as after a build
    EXPECT_NEAR(view.doc.GetVirtualWidth(), kFrames / 22.0 / 20, 0.01);
    std::vector<CRangeSample> columns;
    view.doc.GetColumns(columns, 0, 3);
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_EQ(ReadPeakFile(working.peaks()), ExpectedPeaks(working.samples, 22));

    // The same size again (a height change) keeps it too.
    view.doc.BuildBlocks(true, 1000.0f);
    EXPECT_EQ(CPeakBuild::StartedCount(), started);
    EXPECT_EQ(view.owner.notified.load(), 2);
}

// The result usually arrives while the worker's build still runs: the view
// takes over the running job, which outlives the record and reports once.
TEST(PeakHandover, ARunningBuildIsTakenOverAndOutlivesTheRecord) {
    CTempDir dir;
    Working working(dir);
    auto record = std::make_unique<CWaveDoc>();
    ASSERT_TRUE(record->OpenPcm(working.path, 44100, 1));
    std::filesystem::remove(working.path); // a pipe: the build waits for this test
    ASSERT_EQ(mkfifo(WideToUtf8(working.path).c_str(), 0600), 0);
    record->BuildBlocks(true, 1000.0f);
    ASSERT_TRUE(record->File().IsBuilding());

    const std::uint64_t started = CPeakBuild::StartedCount();
    View view;
    view.Install(*record, 1000.0f);
    const bool reused = CPeakBuild::StartedCount() == started;
    EXPECT_TRUE(view.doc.File().IsBuilding());
    record.reset();

    CRawFile pipe;
    ASSERT_TRUE(pipe.Create(working.path));
    ASSERT_TRUE(pipe.Write(working.samples.data(), working.samples.size() * 2));
    pipe.Close();
    if (!reused) {
        CRawFile again; // lets a second reader of the pipe end
        again.Create(working.path);
    }
    EXPECT_TRUE(reused);
    ASSERT_TRUE(WaitUntil([&] { return view.owner.notified.load() == 1; }));
    EXPECT_FALSE(view.doc.File().IsBuilding());
    EXPECT_EQ(ReadPeakFile(working.peaks()), ExpectedPeaks(working.samples, 22));
}

TEST(PeakHandover, RealChangesReadTheAudioAgain) {
    struct Case {
        const char* name;
        // Installs the record with the change; returns the view's samples.
        std::function<std::vector<std::int16_t>(Working&, const CWaveDoc&, View&)> install;
        int samplesPerBlock;
        std::uint64_t builds; // started by the change
    };
    const Case cases[] = {
        {"another width",
         [](Working& working, const CWaveDoc& record, View& view) {
             view.Install(record, 500.0f);
             return working.samples;
         },
         44, 1},
        {"forced after a change in place",
         [](Working& working, const CWaveDoc& record, View& view) {
             view.Install(record, 1000.0f);
             working.Rewrite(NoiseSamples(kFrames, 22));
             view.doc.BuildBlocks(false, 1000.0f);
             return working.samples;
         },
         22, 1},
        {"another size",
         [](Working& working, const CWaveDoc& record, View& view) {
             view.Install(record, 1000.0f);
             working.Rewrite(NoiseSamples(kFrames + 44100, 23));
             view.Reopen(working.path);
             return working.samples;
         },
         24, 1},
        {"another file",
         [](Working& working, const CWaveDoc& record, View& view) {
             view.Install(record, 1000.0f);
             const std::wstring other = working.path + L".2.pcm";
             std::filesystem::copy_file(WideToUtf8(working.path), WideToUtf8(other));
             view.Reopen(other);
             return working.samples;
         },
         22, 1},
        {"peak file deleted",
         [](Working& working, const CWaveDoc& record, View& view) {
             std::filesystem::remove(WideToUtf8(working.peaks()));
             view.Install(record, 1000.0f);
             return working.samples;
         },
         22, 1},
        {"peak file built since with other blocks",
         [](Working& working, const CWaveDoc& record, View& view) {
             CWaveDoc other;
             EXPECT_TRUE(other.OpenPcm(working.path, 44100, 1));
             other.BuildBlocks(true, 500.0f);
             EXPECT_TRUE(WaitUntil([&] { return !other.File().IsBuilding(); }));
             view.Install(record, 1000.0f);
             return working.samples;
         },
         22, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        Working working(dir);
        CCountingOwner worker;
        auto record = BuiltRecord(working, worker);
        View view;
        const std::uint64_t started = CPeakBuild::StartedCount();
        const std::vector<std::int16_t> samples = c.install(working, *record, view);
        EXPECT_EQ(CPeakBuild::StartedCount(), started + c.builds);
        ASSERT_TRUE(WaitUntil(
            [&] { return !view.doc.File().IsBuilding() && view.owner.notified.load() >= 1; }));
        EXPECT_EQ(view.doc.File().GetSamplesPerBlock(), c.samplesPerBlock);
        EXPECT_TRUE(ReadPeakFile(view.doc.File().GetPeakPath()) ==
                    ExpectedPeaks(samples, static_cast<std::size_t>(c.samplesPerBlock)));
    }
}
