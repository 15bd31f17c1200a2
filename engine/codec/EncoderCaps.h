#pragma once
// What FFmpeg's encoders accept, asked by encoder name.
#include "foundation/SString.h"

#include <cstdio>
#include <string>
#include <vector>

std::vector<int> GetEncoderSampleRates(const std::string& encoderName);
std::vector<int> GetEncoderChannelCounts(const std::string& encoderName);
std::vector<std::string> GetHardwareVideoEncoders(int codecId);

// Appends the whole file at path to out; false when out is null, the file cannot
// be read or a write fails.
bool AppendFile(FILE* out, const SStringW& path);
