#include "view/SpinTime.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>

namespace {
constexpr wchar_t kZeroTime[] = L"00:00.00";

struct CSpinTime {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

int ReadNumber(const SStringW& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// "m:s.h", or digits only read from the right (hundredths, seconds, then up to
// three digits of minutes); false for any other text.
bool ParseSpinTime(const SStringW& text, CSpinTime& out) {
    const std::size_t colon = text.find(L':');
    const std::size_t point = colon == SStringW::npos ? SStringW::npos : text.find(L'.', colon);
    if (point != SStringW::npos) {
        out = {ReadNumber(text.substr(0, colon)),
               ReadNumber(text.substr(colon + 1, point - colon - 1)),
               ReadNumber(text.substr(point + 1))};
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
        return ReadNumber(text.substr(start, end - start));
    };
    out = {digits(4, 3), digits(2, 2), digits(0, 2)};
    return true;
}

void StepUp(CSpinTime& t) {
    if (++t.hundredths > 99) {
        t.seconds += t.hundredths / 100;
        t.hundredths %= 100;
        if (t.seconds > 59) {
            t.minutes += t.seconds / 60;
            t.seconds %= 60;
        }
    }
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
        t.hundredths = 100;
    }
    --t.hundredths;
    return true;
}

SStringW FormatSpinTime(const CSpinTime& t) {
    wchar_t text[40];
    std::swprintf(text, std::size(text), L"%02d:%02d.%02d", t.minutes, t.seconds, t.hundredths);
    return text;
}

} // namespace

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
