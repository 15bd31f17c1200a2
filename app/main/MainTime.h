#pragma once
// Time texts and selection arithmetic of the main window. Times are rounded
// once to whole hundredths and then split, so a field never reads one
// hundredth short and seconds never read 60.
#include "foundation/SString.h"

#include <cstdint>

struct SClockParts {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// frames / rate split into minutes, seconds and hundredths (rate 0 gives 0).
SClockParts SplitFrames(std::uint64_t frames, int rate);
// frames / rate in seconds; with no rate yet a frame counts as a second.
double FramesToClockSeconds(std::uint64_t frames, int rate);
// "mm:ss.hh" with at least two digits of minutes ("03:30.01", "100:00.00").
SStringW FormatTime(double seconds);
// The number a time field reads after one digit was typed into it: a digit
// typed where a single digit stood is shifted in behind it (05 and 7 give 57).
int ComposeTypedField(int previous, int typed);
// The frame nearest to minutes:seconds.hundredths; fields above 59 or 99 add on.
std::uint64_t ClockToFrames(int minutes, int seconds, int hundredths, int rate);
