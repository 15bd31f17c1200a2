#pragma once
// Converts a raw interleaved sample file to another rate, channel count or sample
// format. Formats are FFmpeg's sample-format numbers (1 = s16, 3 = float).
// keepGoing, when given, is asked before every chunk of about a second; false stops
// the conversion, which then fails.
#include "foundation/SString.h"

#include <functional>

bool ConvertRawPcm(const SStringW& inPath, int inRate, int inChannels, int inFormat,
                   const SStringW& outPath, int outRate, int outChannels, int outFormat,
                   const std::function<bool()>& keepGoing = {});
