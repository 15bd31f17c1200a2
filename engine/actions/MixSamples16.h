#pragma once
// Adds two 16-bit streams with a limiter whose gain recovers by 1/32 per sample.
#include <cstddef>
#include <cstdint>

// Mixes byteCount / 2 samples of a and b into out (out may be b).
void MixSamples16(const std::int16_t* a, const std::int16_t* b, std::int16_t* out,
                  std::size_t byteCount);
