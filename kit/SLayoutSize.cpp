#include "kit/SLayoutSize.h"

#include <cmath>
#include <cwchar>

int DpToPx(int dp, int scale) {
    return static_cast<int>(std::floor(dp * scale / 100.0 + 0.5));
}

int SLayoutSize::ToPx(int scale) const {
    if (!IsSpecified())
        return 0;
    if (unit == kPx)
        return static_cast<int>(value);
    return static_cast<int>(std::floor(value * scale / 100.0 + 0.5));
}

bool SLayoutSize::Parse(const SStringW& text, Unit defUnit, SLayoutSize& out) {
    const wchar_t* s = text.c_str();
    wchar_t* end = nullptr;
    double v = std::wcstod(s, &end);
    if (end == s)
        return false;
    SStringW suffix(end);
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
    if (size.value < 0 && !size.IsWrap() && !size.IsMatch())
        return false;
    out = size;
    return true;
}
