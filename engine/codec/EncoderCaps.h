#pragma once
// What FFmpeg's encoders accept, asked by encoder name.
#include "foundation/SString.h"

#include <cstdio>
#include <string>
#include <vector>

std::vector<int> GetEncoderSampleRates(const std::string& encoderName);
std::vector<int> GetEncoderChannelCounts(const std::string& encoderName);
// Hardware encoder names for an FFmpeg video codec id; empty for other codecs.
std::vector<std::string> GetHardwareVideoEncoders(int codecId);

struct SFrameRate {
    int num = 0;
    int den = 1;
    bool operator==(const SFrameRate&) const = default;
};
// The encoder's listed frame rate nearest to wanted; wanted itself when the
// encoder lists none or FFmpeg does not know it.
SFrameRate GetNearestFrameRate(const std::string& encoderName, SFrameRate wanted);

struct SFrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const SFrameSize&) const = default;
};
// size turned (width and height swapped) when its orientation, landscape or
// portrait, differs from reference's; a square side keeps it as it is.
SFrameSize MatchOrientation(SFrameSize size, SFrameSize reference);

// Bytes of one sample of an FFmpeg sample format; 0 for an unknown format.
int GetSampleFormatBytes(int sampleFormat);

// Appends the whole file at path to out; false when out is null, the file cannot
// be read or a write fails.
bool AppendFile(FILE* out, const SStringW& path);
