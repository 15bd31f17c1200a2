/*
 * Checks how ReadNumber reads typed text. It takes the longest number at the start, after leading
 * spaces, and turns numbers too large for a double into ±DBL_MAX. Empty text, a lone sign, a lone
 * point, a comma decimal, an unfinished exponent, inf and nan all read as no number.
 */
#include "app/optdlg/OptionText.h"
#include "foundation/TextConvert.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {
TEST(TypedNumber, ReadsTheLongestNumberAtTheStartAndTooLargeOnesAsTheLargest) {
    const std::wstring nines(400, L'9');
    struct Case {
        std::wstring text;
        std::optional<double> value; // none: no number
    };
    const Case cases[] = {
        {L" 12abc", 12},        {L"1e3", 1000},         {L"-5", -5},
        {L"0.05", 0.05},        {nines, DBL_MAX},       {L"-" + nines, -DBL_MAX},
        {L"1e999", DBL_MAX},    {L"", std::nullopt},    {L"-", std::nullopt},
        {L".", std::nullopt},   {L",5", std::nullopt},  {L"1e", std::nullopt},
        {L"inf", std::nullopt}, {L"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        // The value starts at -7 and is compared only when a number was read, so rejected texts
        // place no demand on it.
        double value = -7;
        const bool read = ReadNumber(c.text, value);
        // Messages show at most 12 characters, so the 400-digit cases stay short in failure
        // output.
        EXPECT_EQ(read, c.value.has_value()) << WideToUtf8(c.text.substr(0, 12));
        if (read && c.value)
            EXPECT_EQ(value, *c.value) << WideToUtf8(c.text.substr(0, 12));
    }
}
} // namespace
