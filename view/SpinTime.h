#pragma once
// The time text "minutes:seconds.hundredths" that spin arrows step.
#include "foundation/SString.h"

// The time a spin shows for a text it cannot read.
inline constexpr wchar_t kZeroTime[] = L"00:00.00";

// The number at the start of the text (leading blanks skipped, the rest
// ignored), held to the range of int; 0 when no number starts it.
int ReadSpinNumber(const SStringW& text);

// Steps the text one hundredth up or down into "mm:ss.hh" (minutes grow past
// two digits): "m:s.h", or digits only, read from the right as hundredths,
// seconds and up to three digits of minutes. Up stops at the largest time,
// INT_MAX minutes 59.99 seconds. False, with the text "00:00.00", for any
// other text and for a step down from zero.
bool StepSpinTime(SStringW& text, bool up);
