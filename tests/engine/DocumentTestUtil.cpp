/*
 * Test helpers shared by the document tests: a notification receiver that counts calls, seeded
 * noise samples, a reader for peak files, the reference peaks those files must hold, a polling
 * wait, and a printer that lets gtest show peak records in failure messages.
 */
#include "DocumentTestUtil.h"

#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

// Counts every notification and keeps the last code; always answers true.
bool CCountingOwner::OnNotify(int code, int) {
    lastCode = code;
    ++notified;
    return true;
}

std::vector<std::int16_t> NoiseSamples(std::size_t count, unsigned seed) {
    // A fixed seed gives the same samples on every run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<std::int16_t> samples(count);
    for (auto& sample : samples)
        sample = static_cast<std::int16_t>(value(random));
    return samples;
}

std::vector<CRangeSample> ReadPeakFile(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::vector<CRangeSample> records;
    CRangeSample record;
    // Reads whole records only; a partial record at the end of the file is dropped.
    while (in.read(reinterpret_cast<char*>(&record), sizeof record))
        records.push_back(record);
    return records;
}

std::vector<CRangeSample> ExpectedPeaks(const std::vector<std::int16_t>& samples,
                                        std::size_t blockSamples) {
    std::vector<CRangeSample> records;
    for (std::size_t at = 0; at < samples.size(); at += blockSamples) {
        CRangeSample record;
        for (std::size_t i = at; i < std::min(samples.size(), at + blockSamples); ++i) {
            // Minimum comes only from samples of zero or below, maximum only from samples above
            // zero, each compared with the record's starting values.
            if (samples[i] <= 0 && samples[i] < record.min)
                record.min = samples[i];
            if (samples[i] > 0 && samples[i] >= record.max)
                record.max = samples[i];
        }
        records.push_back(record);
    }
    return records;
}

bool WaitUntil(const std::function<bool()>& done) {
    // Polls every 200 microseconds and gives up after 30 seconds, returning false.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// gtest calls this overload to print CRangeSample values in failure messages.
void PrintTo(const CRangeSample& record, std::ostream* out) {
    *out << "{" << record.min << ", " << record.max << "}";
}
