#pragma once
// Linear fade over interleaved 16-bit frames: frame gain k / n, k moving by step.
#include <cstddef>
#include <cstdint>

// Scales the frames in place and returns the ramp counter after the last frame.
std::int64_t ApplyFadeRamp(std::int16_t* samples, std::size_t frames, int channels, std::int64_t k,
                           int step, std::int64_t n);
