#pragma once
// Reading and writing the numbers of the option dialogs' edits.
#include "foundation/SString.h"

#include <string>
#include <vector>

// The longest number at the start of the text (leading blanks skipped, the rest
// ignored), as a standard input stream reads it; one too large for a double
// reads as the largest. False when no number starts the text.
bool ReadNumber(const SStringW& text, double& out);
// printf-style text of one number ("%.3f", "%d" takes the value truncated).
SStringW FormatNumber(const char* format, double value);
// Limits a value to [low, high]; true when it had to be changed.
bool Limit(double& value, double low, double high);

// Time texts of the insert dialog: "minutes:seconds.hundredths". Longer texts
// than this are never read.
constexpr size_t kMaxTimeText = 29;
// The non-empty pieces of a time text split at the first ':' and then at '.',
// as C's strtok splits them; empty for a text longer than kMaxTimeText.
std::vector<std::string> TimePieces(const SStringW& text);
// The text an edit of a time shows once it loses the focus.
SStringW NormaliseTimeText(const SStringW& text);
// Seconds of a time text that has seconds and hundredths (the hundredths piece
// always counts as hundredths: "00:01.5" is 1.05 s); false otherwise.
bool TimeTextSeconds(const SStringW& text, double& seconds);
