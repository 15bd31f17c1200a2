/*
 * Tests the frame copy and read helpers on files in a temporary folder. The fixture tests cover
 * exact and clipped ranges, existing output positions, unaligned and page-aligned offsets, partial
 * frames, null files, a full disk and offsets past 4 GiB; each runs once with no callback and once
 * with a callback that keeps the data, so both copy paths must produce the same bytes. Further
 * tests cover stopping, the progress reported by CopyFramesReporting and CopyAllFramesReporting,
 * callbacks that see each chunk, and ReadFrames delivering whole units in chunks. Outputs are read
 * back and compared in full.
 */
#include "RampFile.h"

#include "engine/actions/CopyFrames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
FilePtr Open(const std::wstring& path, const char* mode) {
    // unique_ptr never calls its deleter on null, so a failed fopen gives an empty FilePtr rather
    // than a call to fclose(nullptr).
    return FilePtr(std::fopen(Narrow(path).c_str(), mode), &std::fclose);
}

// Passing any callback selects the chunked copy. This one returns true and leaves the data
// unchanged, so its output must match the kernel copy.
const CopyCallback kKeep = [](unsigned char*, unsigned, unsigned) { return true; };

class CopyFramesTest : public ::testing::TestWithParam<bool> {
protected:
    // Copies with the kernel path (no callback) or the chunked path.
    std::int64_t Copy(std::FILE* in, std::uint64_t start, std::FILE* out, std::uint64_t count,
                      unsigned frameBytes) {
        // A parameter of true means no callback, which takes the kernel path; false passes kKeep
        // and takes the chunked path.
        return GetParam() ? CopyFrames(in, start, out, count, frameBytes)
                          : CopyFrames(in, start, out, count, frameBytes, kKeep);
    }
    CTempDir dir;
};

TEST_P(CopyFramesTest, CopiesExactRanges) {
    const std::uint64_t frames = 3000;
    WriteRamp(dir / "src.pcm", frames);
    struct Case {
        std::uint64_t start, count, expected;
    };
    // Counts past the end are clipped to what is left. From frame 2990 of 3000 only 10 frames
    // remain, whether all or 50 are asked for. A start at or past the end copies nothing without
    // failing, and a count of zero gives an empty file.
    const Case cases[] = {{0, 0, 0},
                          {0, 1, 1},
                          {100, 250, 250},
                          {0, kAllFrames, frames},
                          {2990, kAllFrames, 10},
                          {2990, 50, 10},
                          {frames, kAllFrames, 0},
                          {frames + 5, 10, 0}};
    for (const Case& c : cases) {
        auto in = Open(dir / "src.pcm", "rb");
        auto out = Open(dir / "out.pcm", "wb");
        EXPECT_EQ(Copy(in.get(), c.start, out.get(), c.count, 4),
                  static_cast<std::int64_t>(c.expected))
            << c.start << "+" << c.count;
        out.reset();
        EXPECT_EQ(ReadRaw(dir / "out.pcm"), RampSamples(c.start, c.expected))
            << c.start << "+" << c.count;
    }
}

TEST_P(CopyFramesTest, AppendsAfterEarlierWritesAndLeavesPositionsAfterTheCopy) {
    WriteRamp(dir / "src.pcm", 1000);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    const std::int16_t marker[2] = {7, -7};
    // A one-frame marker is written first, so the copy must append at the output's current
    // position rather than at its start.
    ASSERT_EQ(std::fwrite(marker, 4, 1, out.get()), 1u);
    EXPECT_EQ(Copy(in.get(), 10, out.get(), 20, 4), 20);
    // The second copy names its own start frame, 500, and reads from there wherever the first copy
    // left the input. The marker written afterwards must land right behind the copied frames.
    EXPECT_EQ(Copy(in.get(), 500, out.get(), kAllFrames, 4), 500);
    ASSERT_EQ(std::fwrite(marker, 4, 1, out.get()), 1u);
    out.reset();
    std::vector<std::int16_t> expected = {7, -7};
    for (auto part : {RampSamples(10, 20), RampSamples(500, 500)})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.insert(expected.end(), {7, -7});
    EXPECT_EQ(ReadRaw(dir / "out.pcm"), expected);
}

// Six-byte frames put every offset off the page grid, and the copy spans more
// than one step of the kernel copy and one chunk of the chunked one.
TEST_P(CopyFramesTest, UnalignedOffsetsOverManyStepsCopyExactly) {
    // Three channels of 2-byte samples make 6-byte frames, so starting at frame 12345 puts the
    // input at byte 74070, which no page size divides.
    constexpr int kChannels = 3;
    constexpr std::uint64_t kFirst = 12345;
    const std::uint64_t frames = 3u << 20;
    const auto source = RampSamples(0, frames, kChannels);
    WriteRaw(dir / "src.pcm", source);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    const std::int16_t marker = 7; // puts the output off the grid too
    ASSERT_EQ(std::fwrite(&marker, 2, 1, out.get()), 1u);
    // Copying all but the last frame keeps the count short of the file's end, so the exact count,
    // not the clipping, decides where the copy stops.
    EXPECT_EQ(Copy(in.get(), kFirst, out.get(), frames - kFirst - 1, 6),
              static_cast<std::int64_t>(frames - kFirst - 1));
    out.reset();
    const auto copied = ReadRaw(dir / "out.pcm");
    ASSERT_EQ(copied.size(), 1 + (frames - kFirst - 1) * kChannels);
    EXPECT_EQ(copied[0], marker);
    EXPECT_TRUE(std::equal(copied.begin() + 1, copied.end(), source.begin() + kFirst * kChannels));
}

// 4-byte frames that each hold their own index: unlike the ramp, whose period
// divides a MiB, a MiB landing in the wrong place shows.
std::vector<std::uint32_t> CountedFrames(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint32_t> frames(count);
    // Frame i holds first + i, so any frame copied to the wrong offset shows up as a wrong value.
    std::iota(frames.begin(), frames.end(), first);
    return frames;
}

void WriteCounted(const std::wstring& path, std::uint32_t frames) {
    const auto counted = CountedFrames(0, frames);
    auto out = Open(path, "wb");
    ASSERT_EQ(std::fwrite(counted.data(), 4, frames, out.get()), frames);
}

std::vector<std::uint32_t> ReadCounted(const std::wstring& path, std::size_t skipBytes) {
    const auto bytes = std::filesystem::file_size(path);
    // The header is skipped and the rest is read as 4-byte frames. A failed seek or a short read
    // returns an empty vector, which no non-empty expectation matches.
    std::vector<std::uint32_t> frames(bytes > skipBytes ? (bytes - skipBytes) / 4 : 0);
    auto in = Open(path, "rb");
    if (fseeko(in.get(), static_cast<off_t>(skipBytes), SEEK_SET) != 0 ||
        std::fread(frames.data(), 4, frames.size(), in.get()) != frames.size())
        frames.clear();
    return frames;
}

// Output positions on the page grid behind a header: on the MiB grid of the
// output, a page past it (the wav export), a page short of it, and a MiB past
// it; the input alike on the MiB grid or not. Every copy crosses MiB
// boundaries of both files.
TEST_P(CopyFramesTest, PageAlignedPositionsCopyExactlyOnAndOffTheMiBGrid) {
    const std::uint32_t frames = 3u << 20;
    WriteCounted(dir / "src.pcm", frames);
    // 4096, 1 MiB - 4096 and 1 MiB are all page multiples. A start of 1024 four-byte frames puts
    // the input at byte 4096, on the page grid but off the MiB grid.
    for (const std::size_t headerBytes : {0u, 4096u, (1u << 20) - 4096u, 1u << 20})
        for (const std::uint32_t start : {0u, 1024u}) {
            auto in = Open(dir / "src.pcm", "rb");
            auto out = Open(dir / "out.pcm", "wb");
            const std::string header(headerBytes, 'h'); // data() is never null
            ASSERT_EQ(std::fwrite(header.data(), 1, header.size(), out.get()), header.size());
            EXPECT_EQ(Copy(in.get(), start, out.get(), kAllFrames, 4),
                      static_cast<std::int64_t>(frames - start));
            out.reset();
            // Comparing with == inside EXPECT_TRUE keeps a failure from printing millions of
            // elements, as EXPECT_EQ on vectors would.
            EXPECT_TRUE(ReadCounted(dir / "out.pcm", headerBytes) ==
                        CountedFrames(start, frames - start))
                << headerBytes << " " << start;
        }
}

TEST_P(CopyFramesTest, NeverCopiesHalfAFrame) {
    auto samples = RampSamples(0, 10);
    // The extra int16 makes the source 42 bytes: 10 whole 4-byte frames and 2 bytes over.
    samples.push_back(1); // a dangling sample of an eleventh frame
    WriteRaw(dir / "src.pcm", samples);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    EXPECT_EQ(Copy(in.get(), 0, out.get(), kAllFrames, 4), 10);
    out.reset();
    EXPECT_EQ(ReadRaw(dir / "out.pcm"), RampSamples(0, 10));
}

TEST_P(CopyFramesTest, NullFilesCopyNothing) {
    WriteRamp(dir / "src.pcm", 10);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    // A null input or output gives 0 frames, not the -1 of a failed write.
    EXPECT_EQ(Copy(nullptr, 0, out.get(), kAllFrames, 4), 0);
    EXPECT_EQ(Copy(in.get(), 0, nullptr, kAllFrames, 4), 0);
}

TEST_P(CopyFramesTest, FullDiskIsAFailure) {
    WriteRamp(dir / "src.pcm", 300000);
    auto in = Open(dir / "src.pcm", "rb");
    // On Linux every write to /dev/full fails for lack of space, so the 1.2 MB copy must report
    // -1.
    auto out = Open(L"/dev/full", "wb");
    ASSERT_TRUE(out);
    EXPECT_EQ(Copy(in.get(), 0, out.get(), kAllFrames, 4), -1);
}

// Offsets past 4 GiB frames x bytes: a sparse file with a ramp at its end.
TEST_P(CopyFramesTest, WorksBeyondFourGiB) {
    // This is 5 GiB of 4-byte frames: first is 1342177280, a frame whose byte offset does not fit
    // in 32 bits.
    const std::uint64_t first = (std::uint64_t{5} << 30) / 4;
    const std::wstring path = dir / "big.pcm";
    {
        auto f = Open(path, "wb");
        // ftruncate sets the size to 5 GiB without writing data, so the file is sparse; the
        // 100-frame ramp is then written at its end.
        ASSERT_EQ(ftruncate(fileno(f.get()), static_cast<off_t>(first * 4)), 0);
        ASSERT_EQ(fseeko(f.get(), static_cast<off_t>(first * 4), SEEK_SET), 0);
        auto ramp = RampSamples(first, 100);
        ASSERT_EQ(std::fwrite(ramp.data(), 2, ramp.size(), f.get()), ramp.size());
    }
    auto in = Open(path, "rb");
    auto out = Open(dir / "out.pcm", "wb");
    // From frame first + 40, only 60 of the 100 ramp frames remain, and the clipping must get that
    // right beyond 4 GiB too.
    EXPECT_EQ(Copy(in.get(), first + 40, out.get(), kAllFrames, 4), 60);
    out.reset();
    EXPECT_EQ(ReadRaw(dir / "out.pcm"), RampSamples(first + 40, 60));
}

// Bool yields false and then true, so each TEST_P runs once on the chunked path and once on the
// kernel path.
INSTANTIATE_TEST_SUITE_P(KernelAndChunked, CopyFramesTest, ::testing::Bool());

// From the start of the file the kernel copies ranges; one frame in, the copy
// goes through a pipe.
TEST(CopyFramesStop, AStopEndsTheKernelCopyWithinOneStep) {
    CTempDir dir;
    const std::uint64_t frames = 12u << 20; // 48 MiB of 4-byte frames
    WriteRamp(dir / "src.pcm", frames);
    for (const std::uint64_t start : {0, 1}) {
        auto in = Open(dir / "src.pcm", "rb");
        auto out = Open(dir / "out.pcm", "wb");
        int asked = 0;
        // The stop check is asked before each step. It answers true the first time, letting one
        // step run, and false the second time, so the copy returns -1 after exactly two asks.
        EXPECT_EQ(
            CopyFrames(in.get(), start, out.get(), kAllFrames, 4, [&] { return ++asked == 1; }),
            -1);
        EXPECT_EQ(asked, 2) << start;
        out.reset();
        // At most one 16 MiB step may have reached the output before the stop.
        EXPECT_LE(std::filesystem::file_size(dir.Path() / "out.pcm"), 16u << 20) << start;
    }
}

// The kernel refuses a range copy between file systems of different kinds;
// the copy then goes through a pipe, here behind a page of header as the wav
// export writes.
TEST(CopyFramesKernel, CopiesFromAnotherFileSystem) {
    const std::filesystem::path shared = "/dev/shm";
    if (!std::filesystem::is_directory(shared))
        GTEST_SKIP() << "no /dev/shm";
    CTempDir dir;
    const std::filesystem::path source = shared / ("tme-copy-" + std::to_string(getpid()));
    const std::uint32_t frames = 3u << 20;
    WriteCounted(source.wstring(), frames);
    auto in = Open(source.wstring(), "rb");
    auto out = Open(dir / "out.pcm", "wb");
    const std::vector<char> header(4096, 'h');
    ASSERT_EQ(std::fwrite(header.data(), 1, header.size(), out.get()), header.size());
    EXPECT_EQ(CopyFrames(in.get(), 1024, out.get(), kAllFrames, 4),
              static_cast<std::int64_t>(frames - 1024));
    out.reset();
    in.reset();
    std::filesystem::remove(source);
    EXPECT_TRUE(ReadCounted(dir / "out.pcm", header.size()) == CountedFrames(1024, frames - 1024));
}

// Progress hears the frames copied before every step, from 0, and a stop
// ends the copy after the first step of 16 MiB.
TEST(CopyFramesStop, ReportingTellsFramesSoFarAndMayStop) {
    CTempDir dir;
    const std::uint64_t frames = 12u << 20; // 48 MiB of 4-byte frames
    WriteRamp(dir / "src.pcm", frames);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    std::vector<std::uint64_t> seen;
    const CopyProgress note = [&](std::uint64_t copied) {
        seen.push_back(copied);
        return true;
    };
    // Progress is reported before each step with the frames done so far. The first report is
    // therefore 0 and the second is one 16 MiB step, or 4194304 four-byte frames. The last report
    // falls short of all 12582912 frames, since none follows the final step.
    EXPECT_EQ(CopyFramesReporting(in.get(), 0, out.get(), kAllFrames, 4, note),
              static_cast<std::int64_t>(frames));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0u);
    EXPECT_EQ(seen[1], (16u << 20) / 4);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.back(), frames);
    out.reset();
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "out.pcm"), frames * 4);

    in = Open(dir / "src.pcm", "rb");
    out = Open(dir / "out.pcm", "wb");
    // Answering true only at 0 lets the first step run and stops before the second, giving -1 with
    // exactly 16 MiB written.
    const CopyProgress stopAfterOne = [](std::uint64_t copied) { return copied == 0; };
    EXPECT_EQ(CopyFramesReporting(in.get(), 0, out.get(), kAllFrames, 4, stopAfterOne), -1);
    out.reset();
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "out.pcm"), 16u << 20);
}

TEST(CopyFramesCallback, SeesChunksOfAMillionFramesAndMayChangeOrStop) {
    CTempDir dir;
    // One chunk plus 5 frames of mono 2-byte samples, so the callback must see a full chunk
    // followed by a 5-frame remainder.
    const std::uint64_t frames = kCopyChunkFrames + 5;
    WriteRamp(dir / "src.pcm", frames, 1);
    std::vector<unsigned> chunks;
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    // The callback gets the chunk's bytes and the frame size. It records bytes / frameBytes as the
    // frame count and negates each sample in place.
    const auto negate = [&](unsigned char* data, unsigned bytes, unsigned frameBytes) {
        chunks.push_back(bytes / frameBytes);
        auto* s = reinterpret_cast<std::int16_t*>(data);
        for (unsigned i = 0; i < bytes / 2; ++i)
            s[i] = static_cast<std::int16_t>(-s[i]);
        return true;
    };
    EXPECT_EQ(CopyFrames(in.get(), 0, out.get(), kAllFrames, 2, negate),
              static_cast<std::int64_t>(frames));
    EXPECT_EQ(chunks, (std::vector<unsigned>{static_cast<unsigned>(kCopyChunkFrames), 5}));
    out.reset();
    const auto copied = ReadRaw(dir / "out.pcm");
    ASSERT_EQ(copied.size(), frames);
    EXPECT_EQ(copied[kCopyChunkFrames + 4], RampSample(kCopyChunkFrames + 4, 1));

    in = Open(dir / "src.pcm", "rb");
    out = Open(dir / "out.pcm", "wb");
    const CopyCallback stop = [](unsigned char*, unsigned, unsigned) { return false; };
    // A callback that refuses the first chunk gives 0 frames and writes nothing; on this path a
    // stop reports 0, not -1.
    EXPECT_EQ(CopyFrames(in.get(), 0, out.get(), kAllFrames, 2, stop), 0);
    out.reset();
    EXPECT_TRUE(ReadRaw(dir / "out.pcm").empty());

    // An empty callback is a plain copy, not an exception.
    in = Open(dir / "src.pcm", "rb");
    out = Open(dir / "out.pcm", "wb");
    EXPECT_EQ(CopyFrames(in.get(), 3, out.get(), 4, 2, CopyCallback()), 4);
    out.reset();
    EXPECT_EQ(ReadRaw(dir / "out.pcm"), RampSamples(3, 4, 1));
}

TEST(CopyFramesReporting, TellsEachPieceAndMayStop) {
    CTempDir dir;
    const std::uint64_t frames = kCopyChunkFrames + 5;
    WriteRamp(dir / "src.pcm", frames, 1);
    auto in = Open(dir / "src.pcm", "rb");
    auto out = Open(dir / "out.pcm", "wb");
    const std::int16_t marker = 7;
    ASSERT_EQ(std::fwrite(&marker, 2, 1, out.get()), 1u);
    std::vector<std::uint64_t> seen;
    const auto note = [&](std::uint64_t copied) {
        seen.push_back(copied);
        return true;
    };
    // Copies the whole source behind the marker already in the output, reporting the running total
    // after each piece: one chunk, then all kCopyChunkFrames + 5 frames.
    EXPECT_EQ(CopyAllFramesReporting(in.get(), out.get(), 2, note),
              static_cast<std::int64_t>(frames));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{kCopyChunkFrames, frames}));
    out.reset();
    auto expected = RampSamples(0, frames, 1);
    expected.insert(expected.begin(), marker);
    EXPECT_TRUE(ReadRaw(dir / "out.pcm") == expected);

    in = Open(dir / "src.pcm", "rb");
    out = Open(dir / "out.pcm", "wb");
    // A report that answers false stops the copy, and the call returns -1.
    EXPECT_EQ(CopyAllFramesReporting(in.get(), out.get(), 2, [](std::uint64_t) { return false; }),
              -1);
}

TEST(ReadFrames, ReadsWholeUnitsInChunksUntilStopped) {
    CTempDir dir;
    auto samples = RampSamples(0, 25);
    samples.push_back(3); // half a unit at the end is not a unit
    WriteRaw(dir / "src.pcm", samples);
    auto in = Open(dir / "src.pcm", "rb");
    std::vector<std::int16_t> seen;
    std::vector<std::uint64_t> soFar;
    // Each call receives a chunk, its unit count and size, and the number of units delivered so
    // far, counting this chunk.
    const auto collect = [&](void* data, unsigned units, unsigned unitBytes, std::uint64_t done) {
        auto* s = static_cast<std::int16_t*>(data);
        seen.insert(seen.end(), s, s + units * unitBytes / 2);
        soFar.push_back(done);
        return true;
    };
    // Reading from unit 5 of 25 in chunks of 8 four-byte units gives chunks of 8, 8 and the
    // remaining 4, so done reads 8, 16, 20. The half unit at the end is never delivered.
    EXPECT_EQ(ReadFrames(in.get(), 5, kAllFrames, 8, 4, collect), 20);
    EXPECT_EQ(seen, RampSamples(5, 20));
    EXPECT_EQ(soFar, (std::vector<std::uint64_t>{8, 16, 20}));

    soFar.clear();
    const auto stopAfterFirst = [&](void*, unsigned, unsigned, std::uint64_t done) {
        soFar.push_back(done);
        return false;
    };
    // Asking for 12 units, the callback stops after the first chunk of 8, and ReadFrames returns
    // the 8 units it delivered.
    EXPECT_EQ(ReadFrames(in.get(), 0, 12, 8, 4, stopAfterFirst), 8);
    EXPECT_EQ(soFar, (std::vector<std::uint64_t>{8}));
    // A null file or an empty callback reads nothing and returns 0.
    EXPECT_EQ(ReadFrames(nullptr, 0, 12, 8, 4, stopAfterFirst), 0);
    EXPECT_EQ(ReadFrames(in.get(), 0, 12, 8, 4, ReadCallback()), 0) << "no exception either";
}

} // namespace
