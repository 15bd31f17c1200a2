/*
 * Checks CPeakReducer, which reads a raw 16-bit file in chunks of kChunkBytes and hands range
 * records for blocks of samples to a callback. Reduce gathers every record handed on and reports
 * whether Run finished. Passing the file size lets the reducer read by offset, while passing null
 * makes it read in order as from a pipe. The tests compare the records with ExpectedPeaks across
 * chunk boundaries, and check that a stop, a refusing callback or a failing read leave Run
 * incomplete.
 */
#include "engine/document/CPeakReducer.h"
#include "DocumentTestUtil.h"
#include "engine/document/CRawFile.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// Two bytes per 16-bit sample.
constexpr std::size_t kChunkSamples = CPeakReducer::kChunkBytes / sizeof(std::int16_t);

// Quiet noise with the loudest samples on both sides of the chunk boundaries,
// where records made on different threads meet.
std::vector<std::int16_t> SpikedSamples(std::size_t count) {
    // Fixed seed, so every run writes the same file.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> quiet(-100, 100);
    std::vector<std::int16_t> samples(count);
    for (auto& sample : samples)
        sample = static_cast<std::int16_t>(quiet(random));
    // Spikes sit on the last sample of chunk 0, the first of chunk 1, one past the start of chunk
    // 2, and the last sample; where positions coincide, the later entry wins.
    const std::pair<std::size_t, std::int16_t> spikes[] = {
        {0, 12345},
        {kChunkSamples - 1, 32767},
        {kChunkSamples, -32768},
        {2 * kChunkSamples + 1, 30000},
        {count - 1, -30000},
    };
    // Spikes past count are skipped; for count 0, count - 1 wraps to the largest size_t and is
    // skipped too.
    for (const auto& [at, value] : spikes)
        if (at < count)
            samples[at] = value;
    return samples;
}

struct Reduced {
    bool complete = false;
    std::vector<CRangeSample> records;
};

Reduced Reduce(const std::wstring& path, bool byOffset, std::uint64_t blockSamples,
               std::stop_token stop = {}) {
    CRawFile in;
    std::uint64_t size = 0;
    // An unopenable or unsized file gives an empty, incomplete result.
    if (!in.OpenRead(path) || !CRawFile::SizeOf(path, size))
        return {};
    Reduced reduced;
    CPeakReducer reducer(in, byOffset ? &size : nullptr, blockSamples);
    // Each batch is appended; returning true asks for more.
    reduced.complete = reducer.Run(stop, [&](const CRangeSample* records, std::size_t count) {
        reduced.records.insert(reduced.records.end(), records, records + count);
        return true;
    });
    return reduced;
}

} // namespace

// Records made on several threads, or read in order as from a pipe, are those
// of one plain scan: blocks within a chunk, across chunk boundaries and larger
// than the file, at 1 and 8 channels, with a stray last byte.
TEST(CPeakReducer, MatchesAPlainScanAcrossChunks) {
    struct Case {
        std::uint64_t channels;
        std::uint64_t perBlock;
        bool byOffset;
    };
    // perBlock is in frames; a block holds perBlock × channels samples, so 700001 × 8 is larger
    // than any file written here.
    const Case cases[] = {{1, 1, true},    {8, 1, true},    {1, 13, true},     {8, 13, false},
                          {1, 4096, true}, {8, 4096, true}, {8, 700001, true}, {1, 700001, false}};
    CTempDir dir;
    for (std::size_t count :
         {std::size_t{0}, std::size_t{1}, 2 * kChunkSamples, 2 * kChunkSamples + 12347}) {
        const std::wstring working = dir / "spikes.pcm";
        const auto samples = SpikedSamples(count);
        WriteRaw(working, samples);
        // Odd counts get one stray byte, half a sample, which the expected records leave out.
        if (count % 2 == 1)
            std::ofstream(WideToUtf8(working), std::ios::binary | std::ios::app).put('\x7f');
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(count) + " samples, " + std::to_string(c.channels) +
                         " channels, " + std::to_string(c.perBlock) +
                         (c.byOffset ? " by offset" : " in order"));
            const Reduced reduced = Reduce(working, c.byOffset, c.perBlock * c.channels);
            EXPECT_TRUE(reduced.complete);
            EXPECT_TRUE(reduced.records == ExpectedPeaks(samples, c.perBlock * c.channels));
        }
    }
}

TEST(CPeakReducer, AStopARefusedHandOnOrAFailedReadIsNotComplete) {
    CTempDir dir;
    const std::wstring working = dir / "noise.pcm";
    WriteRaw(working, NoiseSamples(3 * kChunkSamples, 5));

    std::stop_source stopped;
    stopped.request_stop();
    // A stop requested before Run starts.
    EXPECT_FALSE(Reduce(working, true, 4, stopped.get_token()).complete);

    CRawFile in;
    ASSERT_TRUE(in.OpenRead(working));
    // The file holds exactly three chunks of bytes.
    std::uint64_t size = 3 * CPeakReducer::kChunkBytes;
    CPeakReducer refused(in, &size, 4);
    int handOns = 0;
    // The callback accepts the first batch and refuses the second.
    EXPECT_FALSE(refused.Run({}, [&](const CRangeSample*, std::size_t) { return ++handOns < 2; }));
    EXPECT_EQ(handOns, 2) << "nothing is handed on after a refusal";

    CRawFile folder; // opens, but every read fails
    ASSERT_TRUE(folder.OpenRead(dir.Path().wstring()));
    // Null size, so it reads in order, and the first read fails.
    CPeakReducer failing(folder, nullptr, 4);
    EXPECT_FALSE(failing.Run({}, [](const CRangeSample*, std::size_t) { return true; }));
}
