#pragma once
// Generated signals and measurements for the edit tests.
#include <cstddef>
#include <cstdint>
#include <vector>

// Interleaved sine of the given frequencies, one per channel.
std::vector<std::int16_t> SineFrames(std::size_t frames, int rate, const std::vector<double>& hz,
                                     double amplitude = 12000);
// Relative power of one frequency in one channel (Goertzel), per sample.
double GoertzelPower(const std::vector<std::int16_t>& samples, int channels, int channel, int rate,
                     double hz);
// Frequency estimated from the rising zero crossings of one channel.
double ZeroCrossingHz(const std::vector<std::int16_t>& samples, int channels, int channel,
                      int rate);
double Rms(const std::vector<std::int16_t>& samples, int channels, int channel);
