#pragma once
// The ramp fixture of the splice tests: frame f holds f mod 32768 in even
// channels and its negation in odd ones, so any moved or lost frame shows.
#include "CodecTestUtil.h"

#include <cstdint>
#include <string>
#include <vector>

std::int16_t RampSample(std::uint64_t frame, int channel);
std::vector<std::int16_t> RampSamples(std::uint64_t firstFrame, std::uint64_t frames,
                                      int channels = 2);
void WriteRamp(const std::wstring& path, std::uint64_t frames, int channels = 2);
bool FileExists(const std::wstring& path);
