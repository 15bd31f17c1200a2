#pragma once
// Float-to-integer conversion for values that may be NaN, infinite or out of
// range (a zoom, a width or a time typed by the user).
#include <cmath>
#include <concepts>
#include <limits>

// value truncated toward zero and held within T's range; NaN gives 0.
template <std::integral T> T SaturatingCast(double value) {
    if (std::isnan(value))
        return 0;
    // A limit that rounds up as a double (2^63, 2^64) is caught here too.
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}
