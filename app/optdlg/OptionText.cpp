/*
 * Converts between the option dialogs' edit texts and numbers: reading a number, printing one
 * through a printf format, and clamping it. It also handles the insert dialog's
 * minutes:seconds.hundredths times, which TimePieces splits and the other helpers read or
 * normalise.
 */
#include "app/optdlg/OptionText.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

bool ReadNumber(const SStringW& text, double& out) {
    std::istringstream in(WideToUtf8(text));
    double value = 0;
    // A number too large for a double fails with the largest one stored, which
    // is what it stands for: past any range's top.
    const bool read = bool(in >> value) || std::fabs(value) == DBL_MAX;
    // A text with no number leaves value at 0, which fails both tests; infinities and NaN are
    // refused as well.
    if (!read || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

SStringW FormatNumber(const char* format, double value) {
    char buf[64];
    // Any 'd' in the format picks the int path, so a float format must not contain one; with "%d",
    // 3.9 prints 3 and -3.9 prints -3.
    const bool integer = std::strchr(format, 'd') != nullptr;
    if (integer) {
        // Saturated, so a huge value never overflows the int printf expects.
        double whole = std::trunc(std::clamp(value, double(INT_MIN), double(INT_MAX)));
        std::snprintf(buf, sizeof buf, format, static_cast<int>(whole));
    } else {
        std::snprintf(buf, sizeof buf, format, value);
    }
    return Utf8ToWide(buf);
}

bool Limit(double& value, double low, double high) {
    double limited = std::clamp(value, low, high);
    bool changed = limited != value;
    value = limited;
    return changed;
}

namespace {
// Leading decimal digits as an int, saturating; 0 when there are none.
int LeadingInt(const std::string& piece) {
    long long n = 0;
    for (char c : piece) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        // Capped at each step, so "99999999999" gives 2147483647 instead of overflowing; "-5" and
        // "ab" give 0.
        n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(n);
}

void SplitInto(const std::string& text, char sep, std::vector<std::string>& out) {
    size_t start = 0;
    // Empty pieces are dropped, and the text after the last separator still counts: "..30.5" gives
    // "30" and "5", and an empty text gives nothing.
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

SStringW TimeText(int minutes, int seconds, int hundredths) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d.%02d", minutes, seconds, hundredths);
    return Utf8ToWide(buf);
}
} // namespace

std::vector<std::string> TimePieces(const SStringW& text) {
    std::vector<std::string> pieces;
    if (text.size() > kMaxTimeText)
        return pieces;
    std::string utf8 = WideToUtf8(text);
    // strtok skips leading separators, so the minutes are the first non-empty run.
    size_t begin = utf8.find_first_not_of(':');
    if (begin == std::string::npos)
        return pieces;
    size_t colon = utf8.find(':', begin);
    // With no ':' the whole rest is one piece; later colons stay inside the seconds piece, so
    // "1:2:3.4" gives "1", "2:3" and "4".
    pieces.push_back(utf8.substr(begin, colon - begin));
    if (colon != std::string::npos)
        SplitInto(utf8.substr(colon + 1), '.', pieces);
    return pieces;
}

SStringW NormaliseTimeText(const SStringW& text) {
    std::vector<std::string> pieces = TimePieces(text);
    // Only the leading digits of each of the first three pieces are read, so "1:5.7x" shows
    // "01:05.07".
    if (pieces.size() >= 3)
        return TimeText(LeadingInt(pieces[0]), LeadingInt(pieces[1]), LeadingInt(pieces[2]));
    const bool digitsOnly =
        text.size() <= kMaxTimeText &&
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    // Digits without separators are read below; any other text, such as "1:30" with only two
    // pieces, becomes "00:00.00".
    if (!digitsOnly)
        return TimeText(0, 0, 0);
    // From the right: hundredths (when more than two digits), seconds, minutes.
    std::string digits = WideToUtf8(text);
    auto takeRight = [&digits](size_t count) {
        count = std::min(count, digits.size());
        std::string piece = digits.substr(digits.size() - count);
        digits.resize(digits.size() - count);
        return LeadingInt(piece);
    };
    // Example: "12345" gives hundredths 45, seconds 23 and minutes 1, so "01:23.45"; "45" has no
    // hundredths and gives "00:45.00"; of "1234567" only the three digits left of the seconds
    // become minutes, so "234:45.67".
    int hundredths = digits.size() > 2 ? takeRight(2) : 0;
    int seconds = takeRight(2);
    int minutes = takeRight(3);
    return TimeText(minutes, seconds, hundredths);
}

bool TimeTextSeconds(const SStringW& text, double& seconds) {
    std::vector<std::string> pieces = TimePieces(text);
    if (pieces.size() < 3)
        return false;
    // Seconds are not limited to below 60: "00:75.50" gives 75.5.
    seconds = LeadingInt(pieces[0]) * 60.0 + LeadingInt(pieces[1]) + LeadingInt(pieces[2]) / 100.0;
    return true;
}
