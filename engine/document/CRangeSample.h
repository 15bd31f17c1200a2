#pragma once
// One peak-file record and one column of the waveform view.
#include <algorithm>
#include <cstddef>
#include <cstdint>

struct CRangeSample {
    std::int16_t min = 0; // smallest sample at or below 0, else 0
    std::int16_t max = 0; // largest sample above 0, else 0

    // Widens this record by another one.
    void Merge(const CRangeSample& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
    }
    bool operator==(const CRangeSample&) const = default;
};
static_assert(sizeof(CRangeSample) == 4, "peak files hold 4-byte records");

// The record of count samples; min <= 0 <= max always holds.
inline CRangeSample SummariseSamples(const std::int16_t* samples, std::size_t count) {
    std::int16_t low = 0;
    std::int16_t high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        low = std::min(low, samples[i]);
        high = std::max(high, samples[i]);
    }
    return {low, high};
}
