/*
 * Sums two 16-bit sample streams through a limiter.
 */
#include "engine/actions/MixSamples16.h"

#include <cmath>

void MixSamples16(const std::int16_t* a, const std::int16_t* b, std::int16_t* out,
                  std::size_t byteCount) {
    double g = 1.0;
    const std::size_t count = byteCount / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // In double: a full-scale sum times a gain near 1 cannot overflow an int.
        const double v = std::trunc((static_cast<int>(a[i]) + b[i]) * g);
        if (v > 32767.0) {
            out[i] = 32767;
            // Example: 30000 + 30000 clips to 32767 and drops the gain to about 0.546, which then
            // moves 1/32 of the way back to 1 with each sample.
            g = 32767.0 / v;
        } else if (v < -32768.0) {
            out[i] = -32768;
            g = -32768.0 / v;
        } else {
            out[i] = static_cast<std::int16_t>(v);
        }
        if (g < 1.0)
            g += (1.0 - g) * 0.03125;
    }
}
