/*
 * A linear fade as a frame processor. Each frame's samples are multiplied by k / n, where k counts
 * up from 0 for a fade in or down from the frame total for a fade out. k carries over between
 * chunks in m_k, so chunk sizes do not change the ramp.
 */
#include "engine/actions/CFadeProcessor.h"

std::int64_t ApplyFadeRamp(std::int16_t* samples, std::size_t frames, int channels, std::int64_t k,
                           int step, std::int64_t n) {
    for (std::size_t f = 0; f < frames; ++f) {
        // Fade in over 4 frames gives gains 0, 0.25, 0.5, 0.75; fade out gives 1, 0.75, 0.5, 0.25.
        const float g = static_cast<float>(k) / static_cast<float>(n);
        std::int16_t* frame = samples + f * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] = static_cast<std::int16_t>(static_cast<float>(frame[c]) * g);
        k += step;
    }
    return k;
}

CFadeProcessor::CFadeProcessor(bool fadeIn, std::uint64_t frames, int channels)
    : m_k(fadeIn ? 0 : static_cast<std::int64_t>(frames)), m_step(fadeIn ? 1 : -1),
      m_frames(static_cast<std::int64_t>(frames)), m_channels(channels) {}

bool CFadeProcessor::Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                             const KeepGoing& keepGoing) {
    // Cancellation is checked once per chunk, before the chunk is scaled.
    if (!keepGoing())
        return false;
    m_k = ApplyFadeRamp(in, frames, m_channels, m_k, m_step, m_frames);
    return sink(in, frames);
}
