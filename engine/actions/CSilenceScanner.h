#pragma once
// Finds runs of near-silent frames (every sample below the threshold) in a
// stream of interleaved 16-bit frames fed chunk by chunk.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using SilentRange = std::pair<std::int64_t, std::int64_t>; // first, last frame (inclusive)

class CSilenceScanner {
public:
    static constexpr int kThreshold = 10;

    // Minimum run of one millisecond at this rate, never below one frame.
    static std::int64_t MinimumRun(int rate);

    CSilenceScanner(std::int64_t firstFrame, int channels, std::int64_t minimumRun);
    void Feed(const std::int16_t* samples, std::size_t frames);
    // Closes a run that reaches the end of the scanned stretch.
    void Finish();
    const std::vector<SilentRange>& Ranges() const { return m_ranges; }

private:
    bool IsSilent(const std::int16_t* frame) const;
    void CloseRun();

    int m_channels;
    std::int64_t m_minimumRun;
    std::int64_t m_position;
    std::int64_t m_runLength = 0;
    std::int64_t m_runStart = 0;
    std::vector<SilentRange> m_ranges;
};
