/*
 * Tests that RandomBelow(n) stays in [0, n) and gives 0 when n is 0 or 1, and that RandomString
 * output holds only ASCII letters and digits and varies from call to call.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <set>

TEST(RandomBelow, ZeroAndOneGiveZero) {
    EXPECT_EQ(RandomBelow(0), 0u);
    // The second argument does not change the zero-bound case.
    EXPECT_EQ(RandomBelow(0, true), 0u);
    EXPECT_EQ(RandomBelow(1), 0u);
}

// In 2000 draws each value below 10 has only a 0.9^2000 chance of never appearing, so all 10
// should be seen.
TEST(RandomBelow, StaysBelowTheBoundAndReachesEveryValue) {
    std::set<unsigned> seen;
    for (int i = 0; i < 2000; ++i) {
        const unsigned value = RandomBelow(10);
        ASSERT_LT(value, 10u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(RandomString, HoldsOnlyLettersAndDigits) {
    EXPECT_EQ(RandomString(0), L"");
    const std::wstring text = RandomString(300);
    ASSERT_EQ(text.size(), 300u);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
    }));
    // At least one digit and one lowercase letter among 300 characters shows the alphabet is not
    // just capitals.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](wchar_t c) { return c <= L'9'; }));
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'a'; }));
    // Two 32-character strings are expected to differ.
    EXPECT_NE(RandomString(32), RandomString(32));
    EXPECT_EQ(RandomStringA(16).size(), 16u);
}
