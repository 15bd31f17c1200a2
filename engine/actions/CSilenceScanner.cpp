/*
 * Tracks one open run of silent frames, by start and length, across Feed calls, so a run can span
 * chunks. A loud frame or Finish closes the run. Only runs at least the minimum length are kept,
 * as inclusive ranges of absolute frame positions counted from firstFrame.
 */
#include "engine/actions/CSilenceScanner.h"

#include <algorithm>
#include <cstdlib>

std::int64_t CSilenceScanner::MinimumRun(int rate) {
    // Below 1,000 Hz the millisecond rounds to 0 frames; an empty run would be
    // "removed" as a range that ends before it starts and duplicate audio.
    const auto run = static_cast<std::int64_t>(static_cast<float>(rate) * 0.001f);
    return std::max<std::int64_t>(run, 1);
}

CSilenceScanner::CSilenceScanner(std::int64_t firstFrame, int channels, std::int64_t minimumRun)
    : m_channels(channels), m_minimumRun(std::max<std::int64_t>(minimumRun, 1)),
      m_position(firstFrame) {}

bool CSilenceScanner::IsSilent(const std::int16_t* frame) const {
    for (int c = 0; c < m_channels; ++c) {
        // A frame is silent only if every channel is below 10 in magnitude; a sample of -10
        // already counts as sound.
        if (std::abs(static_cast<int>(frame[c])) >= kThreshold)
            return false;
    }
    return true;
}

void CSilenceScanner::CloseRun() {
    if (m_runLength >= m_minimumRun)
        m_ranges.emplace_back(m_runStart, m_runStart + m_runLength - 1);
    m_runLength = 0;
}

void CSilenceScanner::Feed(const std::int16_t* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f, ++m_position) {
        if (IsSilent(samples + f * m_channels)) {
            if (m_runLength == 0)
                m_runStart = m_position;
            ++m_runLength;
        } else {
            CloseRun();
        }
    }
}

void CSilenceScanner::Finish() {
    CloseRun();
}
