/*
 * Checks CWaveDoc and its CWaveFile: opening raw 16-bit working files, building a peak file next
 * to them on another thread, and converting between frames, pixels, seconds and zoom. BuildBlocks
 * picks samples per block from a view width, writes the working path plus ".block" and notifies
 * the owner when done. GetColumns then reduces those peak records, or reads the working file
 * itself below zoom 1. The tests cover copies and owners, builds held open by a pipe, files past 4
 * GiB, NaN and huge inputs, and a bound on the memory one column read allocates.
 */
#include "engine/document/CWaveDoc.h"
#include "DocumentTestUtil.h"
#include "engine/document/CRawFile.h"
#include "engine/document/ReduceRangeSamples.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A mono working file opened in a document whose view is owner.
struct OpenDoc {
    // Writes the samples, opens them as 44100 Hz mono and sets owner, so owner.notified counts
    // finished builds.
    OpenDoc(const CTempDir& dir, const std::wstring& name, std::vector<std::int16_t> data)
        : path(dir / WideToUtf8(name)), samples(std::move(data)) {
        WriteRaw(path, samples);
        EXPECT_TRUE(doc.OpenPcm(path, 44100, 1));
        doc.SetOwner(&owner);
    }
    std::wstring path;
    std::vector<std::int16_t> samples;
    CCountingOwner owner;
    CWaveDoc doc;
};

std::vector<CRangeSample> Columns(const CWaveFile& file, float zoom, std::int64_t first,
                                  int count) {
    std::vector<CRangeSample> columns;
    file.GetColumns(columns, zoom, first, count);
    return columns;
}

} // namespace

TEST(CWaveDoc, FreshRecord) {
    CWaveDoc doc;
    EXPECT_EQ(doc.File().GetRate(), 44100);
    EXPECT_EQ(doc.File().GetChannels(), 2);
    EXPECT_EQ(doc.File().GetFrames(), 0u);
    EXPECT_EQ(doc.File().GetPeakState(), 0);
    EXPECT_FLOAT_EQ(doc.GetZoom(), 20.0f);
    EXPECT_FLOAT_EQ(doc.GetMaxZoom(), 20.0f);
    EXPECT_EQ(doc.GetOwner(), nullptr);
    EXPECT_FALSE(doc.File().IsBuilding());
}

TEST(CWaveDoc, BuildPlansBlocksForTheViewWidthAndNotifiesTheView) {
    CTempDir dir;
    OpenDoc open(dir, L"1.pcm", NoiseSamples(441000, 1));
    // A 1000-pixel view at zoom 20 over 441,000 frames: 441000 / 1000 / 20 = 22.05, rounded down
    // to 22 samples per block.
    open.doc.BuildBlocks(true, 1000.0f);
    EXPECT_EQ(open.doc.File().GetSamplesPerBlock(), 22);
    // Width = frames / samples per block / zoom ≈ 1002.3 pixels.
    EXPECT_NEAR(open.doc.GetVirtualWidth(), 441000.0 / 22 / 20, 0.01);
    EXPECT_EQ(open.doc.File().GetPeakPath(), open.path + L".block");
    EXPECT_EQ(open.doc.File().GetPeakState(), 2);
    // The build runs on another thread and notifies once, with code 0, when it ends.
    ASSERT_TRUE(WaitUntil([&] { return open.owner.notified == 1; }));
    EXPECT_EQ(open.owner.lastCode, 0);
    EXPECT_FALSE(open.doc.File().IsBuilding());
    auto peaks = ExpectedPeaks(open.samples, 22);
    EXPECT_EQ(ReadPeakFile(open.path + L".block"), peaks);

    std::vector<CRangeSample> columns;
    // At zoom 20 each column combines 20 records, so columns 10 to 14 cover records 200 to 299.
    open.doc.GetColumns(columns, 10, 5);
    peaks.resize(peaks.size() + 20 * 20); // records past the end read as {0, 0}
    EXPECT_EQ(columns, ReduceRangeSamples({peaks.begin() + 200, peaks.begin() + 300}, 20));
    // Columns far past the end come back as empty ranges.
    open.doc.GetColumns(columns, 100000, 3);
    EXPECT_EQ(columns, std::vector<CRangeSample>(3));

    // At zoom 0.5 a pixel is 22 × 0.5 = 11 frames, so the width is 441000 / 11 ≈ 40,090.9; the
    // least zoom, 1/22, is one frame per pixel.
    open.doc.SetZoom(0.5f);
    EXPECT_NEAR(open.doc.GetVirtualWidth(), 441000.0 / 11, 0.01);
    EXPECT_FLOAT_EQ(open.doc.GetMinZoom(), 1.0f / 22);
}

TEST(CWaveDoc, NoColumnsWhileBuildingAndCopiesKeepTheirOwnPool) {
    CTempDir dir;
    OpenDoc open(dir, L"2.pcm", NoiseSamples(441000, 2));
    // The working file becomes a pipe, so the build waits until this test feeds it.
    std::filesystem::remove(open.path);
    // A FIFO in place of the file, so the build's open for reading waits for a writer.
    ASSERT_EQ(mkfifo(WideToUtf8(open.path).c_str(), 0600), 0);
    open.doc.BuildBlocks(true, 1000.0f);
    EXPECT_TRUE(open.doc.File().IsBuilding());
    // While building, no columns are returned.
    EXPECT_TRUE(Columns(open.doc.File(), 20.0f, 0, 10).empty());

    CWaveDoc copy;
    // The copy takes the block plan and owner but not the running job, so it does not report
    // building.
    copy = open.doc;
    EXPECT_FALSE(copy.File().IsBuilding());
    EXPECT_EQ(copy.GetOwner(), &open.owner);
    EXPECT_EQ(copy.File().GetSamplesPerBlock(), 22);

    CRawFile pipe;
    // Opening for writing lets the build go on; closing gives it end of file.
    ASSERT_TRUE(pipe.Create(open.path));
    ASSERT_TRUE(pipe.Write(open.samples.data(), open.samples.size() * 2));
    pipe.Close();
    ASSERT_TRUE(WaitUntil([&] { return open.owner.notified == 1; }));
    EXPECT_EQ(Columns(open.doc.File(), 20.0f, 0, 10).size(), 10u);
}

TEST(CWaveDoc, EmptyWorkingPathStartsNoJob) {
    CWaveDoc doc;
    // OpenPcm refuses an empty path, and the build after it sets no peak path and leaves no
    // ".block" in the current directory.
    EXPECT_FALSE(doc.OpenPcm(L"", 0, 0));
    doc.BuildBlocks(true, 500.0f);
    EXPECT_FALSE(doc.File().IsBuilding());
    EXPECT_TRUE(doc.File().GetPeakPath().empty());
    EXPECT_FALSE(std::filesystem::exists(".block"));
}

TEST(CWaveDoc, OpenPcmKeepsTheOldFormatForAMissingFile) {
    CTempDir dir;
    OpenDoc open(dir, L"3.pcm", NoiseSamples(1001, 3));
    EXPECT_EQ(open.doc.File().GetFrames(), 1001u);
    // A failed open clears path and size but keeps rate, channels and frame count from the last
    // good open.
    EXPECT_FALSE(open.doc.OpenPcm((dir / "missing.pcm"), 8000, 6));
    EXPECT_TRUE(open.doc.File().GetPath().empty());
    EXPECT_EQ(open.doc.File().GetSize(), 0u);
    EXPECT_EQ(open.doc.File().GetRate(), 44100);
    EXPECT_EQ(open.doc.File().GetChannels(), 1);
    EXPECT_EQ(open.doc.File().GetFrames(), 1001u);
    EXPECT_FALSE(open.doc.OpenPcm(open.path, 44100, 0)) << "no division by zero channels";
    // 1001 samples are 2002 bytes; a stereo frame is 4 bytes, so 500 frames and the odd sample is
    // dropped.
    EXPECT_TRUE(open.doc.OpenPcm(open.path, 22050, 2));
    EXPECT_EQ(open.doc.File().GetFrames(), 500u);
}

// The import's result record and the view's document build the same peak file.
TEST(CWaveDoc, TwoDocumentsNeverWriteOnePeakFileTogether) {
    CTempDir dir;
    OpenDoc first(dir, L"4.pcm", NoiseSamples(3000000, 4));
    for (int round = 0; round < 5; ++round) {
        CWaveDoc second;
        CCountingOwner secondOwner;
        // The copy shares the working file and so the peak path.
        second = first.doc;
        second.SetOwner(&secondOwner);
        first.doc.BuildBlocks(true, 1000.0f); // 150 frames per block
        second.BuildBlocks(true, 500.0f);     // 300 frames per block
        ASSERT_TRUE(WaitUntil([&] { return secondOwner.notified == 1; }));
        // Waits for the first document's job as well, so the next round does not start over it.
        ASSERT_TRUE(WaitUntil([&] { return !first.doc.File().IsBuilding(); }));
        // The file ends up with the later build's 300 frames per block, in each of five rounds.
        EXPECT_TRUE(ReadPeakFile(first.path + L".block") == ExpectedPeaks(first.samples, 300))
            << "round " << round;
    }
}

TEST(CWaveDoc, AssignmentsAndOwners) {
    CTempDir dir;
    OpenDoc open(dir, L"5.pcm", NoiseSamples(100, 5));
    // Start 40 and end 10 are kept as given, not reordered.
    open.doc.SetSelection(40, 10);
    open.doc.SetZoom(4.0f);
    CCountingOwner other;
    CWaveDoc target;
    target.SetOwner(&other);
    // Copies file, selection and zoom but keeps target's own owner on both the document and its
    // file.
    target.AssignKeepingOwners(open.doc);
    EXPECT_EQ(target.GetOwner(), &other);
    EXPECT_EQ(target.File().GetOwner(), &other);
    EXPECT_EQ(target.File().GetPath(), open.path);
    EXPECT_EQ(target.GetSelStart(), 40);
    EXPECT_EQ(target.GetSelEnd(), 10);
    EXPECT_FLOAT_EQ(target.GetZoom(), 4.0f);
    // Plain assignment takes the source's owner, on the file as well.
    target = open.doc;
    EXPECT_EQ(target.File().GetOwner(), &open.owner);
    CWaveDoc constructed(open.doc);
    EXPECT_EQ(constructed.File().GetFrames(), 100u);
}

TEST(CWaveFile, ColumnsFromTheWorkingFileBelowZoomOne) {
    CTempDir dir;
    OpenDoc open(dir, L"6.pcm", {3, -4, 0, 0, 7, 1, -2, -9});
    const CWaveFile& file = open.doc.File(); // never built: one frame per block
    // Never built, so one frame per block; frames per column = floor(1 × zoom + 0.9999), so 0.5
    // gives one sample per column.
    EXPECT_EQ(Columns(file, 0.5f, 0, 3), (std::vector<CRangeSample>{{0, 3}, {-4, 0}, {0, 0}}));
    // 1 x 1.5 + 0.9999 rounds to 2 frames per column
    EXPECT_EQ(Columns(file, 1.5f, 1, 4),
              (std::vector<CRangeSample>{{0, 0}, {0, 7}, {-9, 0}, {0, 0}}));
    // Starting at frame 8, past the last, gives two empty ranges.
    EXPECT_EQ(Columns(file, 0.5f, 8, 2), std::vector<CRangeSample>(2));
    CWaveFile missing;
    // A file never opened returns no columns at all.
    EXPECT_TRUE(Columns(missing, 0.5f, 0, 2).empty());
}

TEST(CWaveFile, WorkingFilesBeyondFourGiB) {
    CTempDir dir;
    const std::wstring path = (dir / "big.pcm");
    // 10 GiB; the frame goes at byte 5 GiB, which is frame 1,342,177,280.
    const std::uint64_t size = 10ull << 30;
    const std::uint64_t at = 5ull << 30; // a stereo frame boundary
    const std::int16_t frame[4] = {-100, 200, 300, -400};
    int fd = ::open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0); // sparse: no disk used
    ASSERT_EQ(pwrite(fd, frame, sizeof frame, static_cast<off_t>(at)), 8);
    ::close(fd);

    CWaveFile file;
    ASSERT_TRUE(file.OpenPcm(path, 44100, 2));
    // 2,684,354,560 frames, more than 32 bits hold.
    EXPECT_EQ(file.GetFrames(), size / 4);
    // The four samples are two stereo frames, {-100, 200} and {-400, 300}; the third column is
    // sparse zeros.
    EXPECT_EQ(Columns(file, 0.5f, static_cast<std::int64_t>(at / 4), 3),
              (std::vector<CRangeSample>{{-100, 200}, {-400, 300}, {0, 0}}));
    EXPECT_NEAR(file.FramesToSeconds(file.GetFrames()), size / 4 / 44100.0, 1e-6);
}

TEST(CWaveFile, FramePixelAndTimeConversions) {
    CTempDir dir;
    OpenDoc open(dir, L"7.pcm", NoiseSamples(441000, 6));
    open.doc.BuildBlocks(true, 1000.0f); // 22 frames per block, 440 per pixel at zoom 20
    const CWaveFile& file = open.doc.File();
    // Pixel 2 covers frames 2 × 440 = 880 up to 1319 inclusive.
    EXPECT_EQ(file.PixelToFrames(2, 20.0f), (std::pair<std::uint64_t, std::uint64_t>{880, 1319}));
    const auto lastPixel = static_cast<std::uint64_t>(open.doc.GetVirtualWidth());
    // The last pixel of the virtual width must not map past the file's frames.
    EXPECT_LE(open.doc.PixelToFrames(lastPixel).second, file.GetFrames());
    // The end pixel rounds up: 441 / 440 ≈ 1.002 gives 2, while 880 / 440 is exactly 2.
    EXPECT_EQ(file.FramesToPixels(0, 441, 20.0f), (std::pair<std::uint64_t, std::uint64_t>{0, 2}));
    EXPECT_EQ(file.FramesToPixels(440, 880, 20.0f),
              (std::pair<std::uint64_t, std::uint64_t>{1, 2}));
    // 1.5 s × 44100 = 66,150 frames; negative seconds give 0.
    EXPECT_EQ(file.SecondsToFrames(1.5), 66150u);
    EXPECT_EQ(file.SecondsToFrames(-2.0), 0u);
    EXPECT_DOUBLE_EQ(file.FramesToSeconds(22050), 0.5);
    // Lets the build finish before the test returns.
    ASSERT_TRUE(WaitUntil([&] { return !file.IsBuilding(); }));
}

// At the deepest zoom a float can hold 1 / samples per block only roughly;
// hours of frames at one per pixel still map to and from their own pixel.
TEST(CWaveFile, OneFramePerPixelIsExactOnLongFiles) {
    constexpr std::uint64_t kHour = 3600ull * 44100;
    // Pixels well above 2^24, the point where float stops holding every whole number, up to ten
    // hours of frames minus one.
    const std::uint64_t pixels[] = {100'000'003, 150'000'007, 10 * kHour - 1};
    for (int perBlock : {3, 7938, 79380}) {
        CWaveFile file;
        file.SetBlockInfo(44100, 2, 2, perBlock, L"", L"");
        // 1/3, 1/7938 and 1/79380 are not exact in float, yet FramesPerPixel must come out as
        // exactly 1.0.
        const float zoom = 1.0f / static_cast<float>(perBlock);
        EXPECT_EQ(file.FramesPerPixel(zoom), 1.0) << perBlock;
        for (std::uint64_t pixel : pixels) {
            EXPECT_EQ(file.PixelToFrames(static_cast<double>(pixel), zoom).first, pixel)
                << perBlock;
            EXPECT_EQ(file.FramesToPixels(pixel, pixel, zoom).first, pixel) << perBlock;
        }
    }
}

// A quick second build withdraws the first job before it runs; a build without
// a working file starts none, so nothing is left to clear the flag.
TEST(CWaveDoc, ABuildAfterAWithdrawnJobNeverLeavesTheFlagSet) {
    CTempDir dir;
    OpenDoc open(dir, L"8.pcm", NoiseSamples(44100, 8));
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(open.doc.OpenPcm(open.path, 44100, 1));
        open.doc.BuildBlocks(true, 100.0f);
        EXPECT_FALSE(open.doc.OpenPcm(dir / "missing.pcm", 44100, 1));
        open.doc.BuildBlocks(true, 100.0f);
        // After the second BuildBlocks the flag must already be clear, in each of 20 rounds.
        ASSERT_FALSE(open.doc.File().IsBuilding()) << "round " << round;
    }
    ASSERT_TRUE(open.doc.OpenPcm(open.path, 44100, 1));
    open.doc.BuildBlocks(true, 100.0f);
    ASSERT_TRUE(WaitUntil([&] { return !open.doc.File().IsBuilding(); }));
    // A normal build still completes afterwards.
    EXPECT_EQ(Columns(open.doc.File(), 20.0f, 0, 100).size(), 100u);
}

TEST(CWaveFile, NaNInfiniteAndHugeInputsAreClamped) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    CTempDir dir;
    OpenDoc open(dir, L"9.pcm", {3, -4, 0, 7, -9, 2, 1, 5});
    const CWaveFile& file = open.doc.File();
    // NaN and infinite view widths fall back to one frame per block.
    for (float width : {kNaN, -kInf, kInf}) {
        open.doc.BuildBlocks(true, width);
        EXPECT_EQ(file.GetSamplesPerBlock(), 1) << width;
    }
    ASSERT_TRUE(WaitUntil([&] { return !file.IsBuilding(); }));

    // One frame per block: columns come from the working file.
    const std::vector<CRangeSample> whole{{-9, 7}, {0, 0}, {0, 0}};
    // Huge or infinite zooms put the whole 8-sample file, {-9, 7}, in column 0.
    for (float zoom : {kInf, 1.0e30f, 3.0e9f})
        EXPECT_EQ(Columns(file, zoom, 0, 3), whole) << zoom;
    // A NaN zoom reads one sample per column.
    EXPECT_EQ(Columns(file, kNaN, 0, 2), (std::vector<CRangeSample>{{0, 3}, {-4, 0}}));
    EXPECT_EQ(Columns(file, 0.5f, std::numeric_limits<std::int64_t>::max(), 2),
              std::vector<CRangeSample>(2));

    // Seconds beyond range saturate at the largest uint64; NaN and minus infinity give 0.
    EXPECT_EQ(file.SecondsToFrames(1.0e300), kMax);
    EXPECT_EQ(file.SecondsToFrames(std::nan("")), 0u);
    EXPECT_EQ(file.SecondsToFrames(-kInf), 0u);
    // A NaN zoom gives pixels {0, 0}; a tiny zoom pushes frame 8 to the largest pixel.
    EXPECT_EQ(file.FramesToPixels(8, 8, kNaN), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    EXPECT_EQ(file.FramesToPixels(8, 0, 1.0e-30f).first, kMax);
    // A huge pixel at infinite zoom saturates its first frame and clamps its end to the file's 8
    // frames.
    EXPECT_EQ(file.PixelToFrames(1.0e30, kInf), (std::pair<std::uint64_t, std::uint64_t>{kMax, 8}));
}

// A zoom past the maximum puts every peak record in the first column.
TEST(CWaveFile, AHugeZoomReadsOnlyThePeakRecordsThatExist) {
    CTempDir dir;
    OpenDoc open(dir, L"10.pcm", NoiseSamples(441000, 10));
    open.doc.BuildBlocks(true, 1000.0f);
    ASSERT_TRUE(WaitUntil([&] { return open.owner.notified == 1; }));
    std::vector<CRangeSample> expected(4);
    // Column 0 summarises all 441,000 samples; the other three are empty ranges.
    expected[0] = SummariseSamples(open.samples.data(), open.samples.size());
    for (float zoom : {std::numeric_limits<float>::infinity(), 1.0e30f, 3.0e9f})
        EXPECT_EQ(Columns(open.doc.File(), zoom, 0, 4), expected) << zoom;
    EXPECT_EQ(Columns(open.doc.File(), 20.0f, std::numeric_limits<std::int64_t>::max(), 2),
              std::vector<CRangeSample>(2));
}

namespace {

// Noise whose loudness changes every few hundred samples, so that columns differ.
std::vector<std::int16_t> VaryingNoise(std::size_t count) {
    // Fixed seed, so runs are repeatable.
    std::mt19937 random(7);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Amplitude rises by one every 613 samples and wraps after 32,000 steps; samples fall in
        // [-amplitude, amplitude - 1].
        const int amplitude = 1 + static_cast<int>((i / 613) % 32000);
        samples[i] =
            static_cast<std::int16_t>(static_cast<int>(random() % (2 * amplitude)) - amplitude);
    }
    return samples;
}

// The sanitizer runtime calls this on every allocation; plain builds lack it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));

// Set only while a watched call runs; OnMalloc then raises g_largest to the biggest size seen.
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void OnMalloc(const volatile void*, std::size_t size) {
    if (g_watching.load() && size > g_largest.load())
        g_largest.store(size);
}

void OnFree(const volatile void*) {}

// The largest single allocation made while watch runs; 0 when it cannot be seen.
std::size_t LargestAllocation(const std::function<void()>& watch) {
    // The weak symbol is null without the sanitizer runtime; the hooks are installed once, on
    // first call.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    g_largest = 0;
    // Without hooks, watching stays off and 0 is returned, so the size bound below only bites
    // under the sanitizer.
    g_watching = installed;
    watch();
    g_watching = false;
    return g_largest;
}

} // namespace

// Below zoom 1 a column may span more frames than one read of the working file
// holds, and read boundaries fall inside columns.
TEST(CWaveFile, ColumnsBelowZoomOneAreReadInBoundedChunks) {
    CTempDir dir;
    // 1,000,023 stereo frames, 2,000,046 samples.
    const std::uint64_t frames = 1000023;
    const std::vector<std::int16_t> samples = VaryingNoise(frames * 2);
    const std::wstring path = dir / "stereo.pcm";
    WriteRaw(path, samples);
    CWaveFile file;
    ASSERT_TRUE(file.OpenPcm(path, 44100, 2));
    // A view width of 1: 1,000,023 / 1 / 20 = 50,001.15, so 50,001 frames per block.
    file.BuildBlocks(true, 1);
    ASSERT_EQ(file.GetSamplesPerBlock(), 50001);

    struct Case {
        float zoom;
        std::uint64_t perColumn; // frames
        std::int64_t first;
        int count;
    };
    // Frames per column = floor(50001 × zoom + 0.9999): 0.9 gives 45,001, 0.5 gives 25,001 and
    // 0.01 gives 501; the last case starts at frame 996,990 and runs past the end.
    for (const Case& c : {Case{0.9f, 45001, 3, 40}, Case{0.5f, 25001, 0, 50},
                          Case{0.01f, 501, 17, 300}, Case{0.01f, 501, 1990, 30}}) {
        std::vector<CRangeSample> expected(static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            // Bounds are clamped to the file, so columns past the end summarise no samples.
            const std::uint64_t begin = std::min(frames, (c.first + i) * c.perColumn);
            const std::uint64_t end = std::min(frames, begin + c.perColumn);
            expected[i] = SummariseSamples(samples.data() + begin * 2, (end - begin) * 2);
        }
        std::vector<CRangeSample> columns;
        const std::size_t largest =
            LargestAllocation([&] { file.GetColumns(columns, c.zoom, c.first, c.count); });
        EXPECT_EQ(columns, expected) << c.zoom << " from " << c.first;
        // 40 columns of 45,001 stereo frames are about 7.2 MB of samples, read without any one
        // allocation over 1 MiB.
        EXPECT_LE(largest, 1u << 20) << c.zoom; // the widest cases read 3 MB and more
        // Frames over frames per column, rounded up: 1,000,023 / 45,001 gives 23.
        EXPECT_EQ(file.CountColumns(c.zoom), (frames + c.perColumn - 1) / c.perColumn);
    }
    // At zoom 1 a column is one record: 50,001 × 20 = 1,000,020 leaves 3 frames for a 21st.
    EXPECT_EQ(file.CountColumns(1.0f), 21u); // peak records of 50,001 frames
    // The 21 records fill two columns of 20.
    EXPECT_EQ(file.CountColumns(20.0f), 2u);
    // An unopened file has no columns.
    EXPECT_EQ(CWaveFile().CountColumns(0.5f), 0u);
}
