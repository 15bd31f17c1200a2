/*
 * Converts layout sizes to pixels and parses their text. Parse reads the number with from_chars
 * from an ASCII copy, so the result does not depend on the locale, then takes the remaining text
 * as the unit. ToPx rounds dp half up at a percentage scale.
 */
#include "kit/SLayoutSize.h"

#include <charconv>
#include <cmath>
#include <string>

int DpToPx(int dp, int scale) {
    // Example: 15 dp at scale 150 is floor(22.5 + 0.5) = 23 px.
    return static_cast<int>(std::floor(dp * scale / 100.0 + 0.5));
}

int SLayoutSize::ToPx(int scale) const {
    // Wrap (-1) and match (-2) have no pixel size and give 0.
    if (!IsSpecified())
        return 0;
    if (unit == kPx)
        return static_cast<int>(value);
    return static_cast<int>(std::floor(value * scale / 100.0 + 0.5));
}

bool SLayoutSize::Parse(const SStringW& text, Unit defUnit, SLayoutSize& out) {
    // from_chars, not wcstod: a layout reads the same under every locale.
    std::string ascii;
    // One char per wchar_t, so the parsed length is also the suffix's index in text.
    for (wchar_t c : text)
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    double v = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc())
        return false;
    SStringW suffix = text.substr(end - ascii.data());
    SLayoutSize size;
    size.value = static_cast<float>(v);
    if (suffix.empty())
        size.unit = defUnit;
    else if (suffix == L"dp" || suffix == L"sp")
        size.unit = kDp;
    else if (suffix == L"px")
        size.unit = kPx;
    else
        return false;
    // Only -1 and -2 may be negative; "-1px" is accepted with unit px.
    if (size.value < 0 && !size.IsWrap() && !size.IsMatch())
        return false;
    out = size;
    return true;
}
