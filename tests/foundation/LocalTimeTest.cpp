/*
 * Tests the time helpers: millisecond spans as hours-minutes-seconds.milliseconds, Unix times and
 * tm fields as "YYYY-MM-DD#HH-MM-SS", and the error box GetLocalTimeValue shows. Tests that read
 * the zone use LocalTimeTest, which sets TZ to UTC for their life so fixed times give fixed text.
 */
#include "foundation/LocalTime.h"
#include "ScopedEnvironment.h"
#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>

namespace {

// Reads the time zone again once the variable is back.
struct ZoneReload {
    ~ZoneReload() { tzset(); }
};

// Local time as UTC for the life of the fixture.
class LocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    // m_reload is declared before m_environment, so it is destroyed after it. TZ is put back
    // first, and only then does tzset read the restored value.
    ZoneReload m_reload;
    ScopedEnvironment m_environment{"TZ"};
};

} // namespace

TEST(FormatMilliseconds, SplitsIntoHoursMinutesSecondsAndMilliseconds) {
    // Hours neither wrap at 24 nor stop at two digits. 360000000 ms is 100 h, and UINT_MAX,
    // 4294967295 ms, is 1193 h, 2 min and 47.295 s.
    const std::pair<unsigned, const wchar_t*> cases[] = {
        {3723004, L"01-02-03.004"},    {0, L"00-00-00.000"},          {59999, L"00-00-59.999"},
        {360000000, L"100-00-00.000"}, {UINT_MAX, L"1193-02-47.295"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatMilliseconds(ms), text) << ms;
    EXPECT_EQ(FormatMillisecondsA(3723004), "01-02-03.004");
}

TEST(FormatElapsedMs, IsTheSameWhicheverTimeComesFirst) {
    // The span is the absolute difference: 3724004 - 1000 = 3723004 ms, which is 1 h 2 min 3.004 s
    // in either order.
    EXPECT_EQ(FormatElapsedMs(1000, 3724004), "01-02-03.004");
    EXPECT_EQ(FormatElapsedMs(3724004, 1000), "01-02-03.004");
    EXPECT_EQ(FormatElapsedMsW(7, 7), L"00-00-00.000");
}

TEST_F(LocalTimeTest, DateTimeIsEightDigitsANumberSignAndTheTime) {
    const std::wstring text = GetDateTime();
    EXPECT_TRUE(std::regex_match(std::string(text.begin(), text.end()),
                                 std::regex(R"(\d{8}#\d{2}-\d{2}-\d{2})")));
}

TEST_F(LocalTimeTest, TimesFormatInTwentyFourHours) {
    EXPECT_EQ(FormatTime64(0), L"1970-01-01#00-00-00");
    EXPECT_EQ(FormatTime64(1700000000), L"2023-11-14#22-13-20");
    EXPECT_EQ(FormatTm(nullptr), L"");
    tm fields{};
    ASSERT_TRUE(LocalTimeOf(&fields, 1700000000));
    EXPECT_EQ(FormatTm(&fields), L"2023-11-14#22-13-20");
    EXPECT_FALSE(LocalTimeOf(nullptr, 0));
}

TEST_F(LocalTimeTest, MakeLocalTimeCountsMonthZeroAsJanuary) {
    // 1705320000 is 2024-01-15 12:00 UTC. The month is given 1-based, and 0 yields the same result
    // as 1.
    EXPECT_EQ(MakeLocalTime(2024, 1, 15, 12, 0, 0), 1705320000);
    EXPECT_EQ(MakeLocalTime(2024, 0, 15, 12, 0, 0), MakeLocalTime(2024, 1, 15, 12, 0, 0));
}

TEST_F(LocalTimeTest, FormatLocalTimeFillsTheFieldsInOrder) {
    const std::wstring dated = GetDateTime();
    // The first three fields must match the date that GetDateTime gives. The remaining four are
    // only counted by their bars.
    const std::wstring text = FormatLocalTime(L"%04d%02d%02d|%d|%d|%d|%d");
    EXPECT_EQ(text.substr(0, 8), dated.substr(0, 8));
    EXPECT_EQ(std::count(text.begin(), text.end(), L'|'), 4);
    // A 300-character format comes back cut to 259 characters.
    EXPECT_EQ(FormatLocalTime(std::wstring(300, L'x')).size(), 259u);
}

TEST(GetLocalTimeValue, StoresNow) {
    std::int64_t now = 0;
    const std::int64_t before = std::time(nullptr);
    ASSERT_TRUE(GetLocalTimeValue(&now, true));
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

TEST(GetLocalTimeValue, ErrorBoxNamesTheCode) {
    std::wstring title, text;
    // The hook takes the box's title and text instead of showing it. It is cleared before the
    // checks, so later tests get the normal box.
    SetSystemBoxForTests([&](const std::wstring& t, const std::wstring& x) {
        title = t;
        text = x;
    });
    ShowLocalTimeError(75);
    SetSystemBoxForTests({});
    EXPECT_EQ(title, L"GetLocalTimeValue");
    EXPECT_EQ(text, L"ErrorCode:75");
}
