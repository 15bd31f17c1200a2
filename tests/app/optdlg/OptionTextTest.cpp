#include "app/optdlg/OptionText.h"
#include "foundation/TextConvert.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {
TEST(TypedNumber, WaitsOnlyWhileMoreTypingCanBringItIntoRange) {
    struct Case {
        const wchar_t* text;
        double low, high;
        bool canReach;
    };
    const Case cases[] = {
        {L"", 0.1, 6, true},
        {L"  ", 0.1, 6, true},
        {L"0", 0.1, 6, true},
        {L"0.", 0.1, 6, true},
        {L".", 0.1, 6, true},
        {L"0.0", 0.1, 6, false}, // 0.0... stays below 0.1
        {L"0.09", 0.1, 6, false},
        {L"7", 0.1, 6, false},
        {L"-", 0.1, 6, false},
        {L"-", -90, 500, true},
        {L"-5", -90, 500, true},  // -50 may follow
        {L"-9", -90, 500, true},  // -90 may follow
        {L"-95", -90, 500, false},
        {L"-.", -90, 500, true},
        {L"+", -90, 500, true},
        {L"50", -90, 500, true},
        {L"600", -90, 500, false},
        {L"1", 120, 24000, true}, // 120 may follow
        {L"0", 1, 24000, true},   // 05 may follow
        {L"30000", 1, 24000, false},
        {L"-", 0, 200, true}, // only -0, which reads as 0
        {L"-5", 0, 200, false},
        {L"abc", -DBL_MAX, DBL_MAX, false},
        {L"12a", 0, 100, false},
        {L"1e", 0, 100, false}, // no exponents
        {L"5 ", 0, 100, false},
        {L"1.5.", 0, 100, false},
        {L"99999999999999999999999999", 0, 100, false},
        {L"1", 0, DBL_MAX, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanStillReach(c.text, c.low, c.high), c.canReach)
            << "'" << WideToUtf8(c.text) << "' in " << c.low << " .. " << c.high;
}
} // namespace
