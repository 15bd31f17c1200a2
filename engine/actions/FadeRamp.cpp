/*
 * Applies a linear gain ramp to interleaved 16-bit frames in place.
 */
#include "engine/actions/FadeRamp.h"

std::int64_t ApplyFadeRamp(std::int16_t* samples, std::size_t frames, int channels, std::int64_t k,
                           int step, std::int64_t n) {
    for (std::size_t f = 0; f < frames; ++f) {
        // Example: k 0, step 1, n 4 gives gains 0, 0.25, 0.5 and 0.75; products truncate toward
        // zero.
        const float g = static_cast<float>(k) / static_cast<float>(n);
        std::int16_t* frame = samples + f * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] = static_cast<std::int16_t>(static_cast<float>(frame[c]) * g);
        k += step;
    }
    return k;
}
