#pragma once
// Layout sizes: a number in dp or px, or one of the special sizes
// -1 (fit the content) and -2 (fill the parent).
#include "foundation/SString.h"

struct SLayoutSize {
    enum Unit { kPx, kDp };
    static constexpr float kWrap = -1.f;
    static constexpr float kMatch = -2.f;

    float value = kWrap;
    Unit unit = kDp;

    bool IsWrap() const { return value == kWrap; }
    bool IsMatch() const { return value == kMatch; }
    bool IsSpecified() const { return value >= 0; }
    // Pixels at a scale in percent: dp values become floor(v x scale / 100 + 0.5).
    int ToPx(int scale) const;
    // "20", "20dp", "20px", "-1", "-2"; a number without a unit takes defUnit.
    static bool Parse(const SStringW& text, Unit defUnit, SLayoutSize& out);
};

constexpr SLayoutSize kZeroDp{0.f, SLayoutSize::kDp};

// dp -> px at a scale in percent.
int DpToPx(int dp, int scale);
