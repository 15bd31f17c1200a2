/*
 * Builds interleaved sine signals and measures one channel of an interleaved buffer: the Goertzel
 * power at a frequency, the frequency from rising zero crossings, and the RMS. Each measurement
 * steps from the channel's first sample with a stride of the channel count. Each one returns 0
 * when it has too little to go on.
 */
#include "SignalProbe.h"

#include <cmath>
#include <numbers>

std::vector<std::int16_t> SineFrames(std::size_t frames, int rate, const std::vector<double>& hz,
                                     double amplitude) {
    const std::size_t channels = hz.size();
    std::vector<std::int16_t> out(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels; ++c)
            out[f * channels + c] = static_cast<std::int16_t>(
                std::lround(amplitude * std::sin(2 * std::numbers::pi * hz[c] * f / rate)));
    return out;
}

double GoertzelPower(const std::vector<std::int16_t>& samples, int channels, int channel, int rate,
                     double hz) {
    // The recurrence s = x + 2cos(w) s1 - s2 runs over the channel, and the final power is divided
    // by n squared, so a longer signal of the same level gives the same value.
    const double coeff = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0, s2 = 0;
    std::size_t n = 0;
    for (std::size_t i = channel; i < samples.size(); i += channels, ++n) {
        const double s = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return n ? (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (double(n) * n) : 0;
}

double ZeroCrossingHz(const std::vector<std::int16_t>& samples, int channels, int channel,
                      int rate) {
    std::size_t first = 0, last = 0, crossings = 0;
    // Starts at the channel's second sample so that each sample has a previous one to compare
    // with.
    for (std::size_t i = channel + channels; i < samples.size(); i += channels) {
        if (samples[i - channels] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                first = i / channels;
            last = i / channels;
        }
    }
    // Counts whole periods between the first and last rising crossing. Crossings at frames 10, 110
    // and 210 at 44100 Hz give 2 x 44100 / 200 = 441 Hz; fewer than two crossings give 0.
    return crossings > 1 ? (crossings - 1) * double(rate) / double(last - first) : 0;
}

double Rms(const std::vector<std::int16_t>& samples, int channels, int channel) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = channel; i < samples.size(); i += channels, ++n)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) : 0;
}
