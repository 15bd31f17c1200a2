#pragma once
// The time text "minutes:seconds.hundredths" that spin arrows step.
#include "foundation/SString.h"

// Steps the text one hundredth up or down into "mm:ss.hh" (minutes grow past
// two digits): "m:s.h", or digits only, read from the right as hundredths,
// seconds and up to three digits of minutes. False, with the text
// "00:00.00", for any other text and for a step down from zero.
bool StepSpinTime(SStringW& text, bool up);
