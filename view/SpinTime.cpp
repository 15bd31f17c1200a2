/*
 * Steps a time text by reading it into minutes, seconds and hundredths, carrying or borrowing one
 * hundredth, and writing it back as "mm:ss.hh"; unreadable text and a step below zero give the
 * zero time.
 */
#include "view/SpinTime.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace {
// Wider than the int each part is read as, so a step carries without overflow.
struct CSpinTime {
    long long minutes = 0;
    long long seconds = 0;
    long long hundredths = 0;
};

constexpr CSpinTime kLargestTime{INT_MAX, 59, 99};

// "m:s.h", or digits only read from the right (hundredths, seconds, then up to
// three digits of minutes); false for any other text.
bool ParseSpinTime(const SStringW& text, CSpinTime& out) {
    const std::size_t colon = text.find(L':');
    // The point counts only after a colon; a colon without a point falls through to the digit
    // check and fails.
    const std::size_t point = colon == SStringW::npos ? SStringW::npos : text.find(L'.', colon);
    if (point != SStringW::npos) {
        out = {ReadSpinNumber(text.substr(0, colon)),
               ReadSpinNumber(text.substr(colon + 1, point - colon - 1)),
               ReadSpinNumber(text.substr(point + 1))};
        return true;
    }
    for (wchar_t c : text)
        if (!std::iswdigit(c))
            return false;
    const auto digits = [&text](std::size_t fromRight, std::size_t count) {
        if (fromRight >= text.size())
            return 0;
        const std::size_t end = text.size() - fromRight;
        const std::size_t start = end > count ? end - count : 0;
        return ReadSpinNumber(text.substr(start, end - start));
    };
    // For "12345": hundredths "45", seconds "23", minutes "1"; digits left of the seventh from the
    // right are ignored, and an empty text reads as zero.
    out = {digits(4, 3), digits(2, 2), digits(0, 2)};
    return true;
}

void StepUp(CSpinTime& t) {
    if (++t.hundredths > 99) {
        // Division carries more than one second when a parsed hundredths field already exceeded
        // 99, e.g. 250 + 1 gives 2 s and 51.
        t.seconds += t.hundredths / 100;
        t.hundredths %= 100;
        if (t.seconds > 59) {
            t.minutes += t.seconds / 60;
            t.seconds %= 60;
        }
    }
    if (t.minutes > kLargestTime.minutes)
        t = kLargestTime;
}

// False at zero, which stays.
bool StepDown(CSpinTime& t) {
    if (t.hundredths == 0) {
        if (t.seconds > 0) {
            --t.seconds;
        } else if (t.minutes < 1) {
            return false;
        } else {
            --t.minutes;
            t.seconds = 59;
        }
        // Borrowing sets 100 so the decrement below leaves 99: 01:00.00 becomes 00:59.99.
        t.hundredths = 100;
    }
    --t.hundredths;
    return true;
}

SStringW FormatSpinTime(const CSpinTime& t) {
    wchar_t text[40];
    std::swprintf(text, std::size(text), L"%02lld:%02lld.%02lld", t.minutes, t.seconds,
                  t.hundredths);
    return text;
}

} // namespace

int ReadSpinNumber(const SStringW& text) {
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    // wcstol returns long, which may be wider than int, so the value is clamped before the cast.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool StepSpinTime(SStringW& text, bool up) {
    CSpinTime time;
    bool stepped = ParseSpinTime(text, time);
    if (stepped && up)
        StepUp(time);
    else if (stepped)
        stepped = StepDown(time);
    text = stepped ? FormatSpinTime(time) : SStringW(kZeroTime);
    return stepped;
}
