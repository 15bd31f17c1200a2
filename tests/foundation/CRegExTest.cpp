/*
 * Checks the CRegEx wrapper over Boost regular expressions for wide and narrow strings, and the
 * growable CTextBuffer. fetchAll gives each match as the whole match followed by its groups, fetch
 * gives one match, and fetchJoined joins a chosen part into one string. Bad input comes back as
 * false with an error text.
 */
#include "foundation/CRegEx.h"

#include <gtest/gtest.h>

namespace {
// Matches /name=value switches: group 1 is the name, and group 2 is either a quoted value taken
// lazily up to the next quote or a run of non-space characters.
const std::wstring kSwitches = LR"((/\S+)\s*=(".+?"|\S*))";
}

TEST(CRegEx, FetchAllGivesEveryMatchWithGroups) {
    CRegEx<std::wstring> regex;
    std::vector<std::vector<std::wstring>> results;
    ASSERT_TRUE(regex.fetchAll(results, kSwitches, LR"(/path="C:\a b" /silent=1)"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0],
              (std::vector<std::wstring>{LR"(/path="C:\a b")", L"/path", LR"("C:\a b")"}));
    EXPECT_EQ(results[1], (std::vector<std::wstring>{L"/silent=1", L"/silent", L"1"}));
    // With no match the call returns false and leaves the results empty.
    EXPECT_FALSE(regex.fetchAll(results, kSwitches, L"no switches"));
    EXPECT_TRUE(results.empty());
}

TEST(CRegEx, EmptyMatchesEndAndUnmatchedGroupsAreEmpty) {
    CRegEx<std::wstring> regex;
    std::vector<std::vector<std::wstring>> results;
    // Over "abx", x* matches empty at 0 and at 1, "x" at 2, then empty at the end, so there are
    // four results and the third is "x".
    ASSERT_TRUE(regex.fetchAll(results, L"x*", L"abx"));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[2][0], L"x");
    ASSERT_TRUE(regex.fetchAll(results, L"(a)|(b)", L"b"));
    // Group 1 took no part in the match, so it comes back as an empty string rather than being
    // dropped.
    EXPECT_EQ(results[0], (std::vector<std::wstring>{L"b", L"", L"b"}));
}

// Bad patterns and missing arguments give false and an error text, never an
// exception, and leave the caller's results alone where nothing was tried.
TEST(CRegEx, FailuresGiveFalseAndErrorText) {
    CRegEx<std::wstring> regex;
    std::vector<std::vector<std::wstring>> results{{L"kept"}};
    EXPECT_FALSE(regex.fetchAll(results, L"", L"subject"));
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(regex.fetchAll(results, L"(unbalanced", L"subject"));
    EXPECT_EQ(std::wstring(regex.GetLastErrorText()).rfind(L"fetch boost::bad_expression", 0), 0u);
    regex.ResetLastError();
    EXPECT_STREQ(regex.GetErrorText(), L"");
    CRegEx<std::string> narrow;
    std::vector<std::string> match;
    EXPECT_FALSE(narrow.fetch(match, "[z-a]", "abc"));
    EXPECT_EQ(std::wstring(narrow.GetErrorText()).rfind(L"fetch boost::bad_expression", 0), 0u);
    // Catastrophic backtracking is stopped by Boost and reported, not thrown.
    EXPECT_FALSE(narrow.fetch(match, "(a*)*b", std::string(64, 'a')));
    EXPECT_NE(std::wstring(narrow.GetErrorText()), L"");
}

TEST(CRegEx, FetchJoined) {
    CRegEx<std::string> regex;
    // An index of -1 joins the whole match and every group with the separator, and a valid index
    // picks that one group. An index out of range either way, or no match at all, gives an empty
    // string.
    EXPECT_EQ(regex.fetchJoined("v=(\\d+)", "x v=42 y", -1, ","), "v=42,42");
    EXPECT_EQ(regex.fetchJoined("v=(\\d+)", "x v=42 y", 1, ","), "42");
    EXPECT_EQ(regex.fetchJoined("v=(\\d+)", "x v=42 y", 2, ","), "");
    EXPECT_EQ(regex.fetchJoined("v=(\\d+)", "x v=42 y", -2, ","), "");
    EXPECT_EQ(regex.fetchJoined("q=(\\d+)", "x v=42 y", 0, ","), "");
}

TEST(CTextBuffer, GrowsAndKeepsWholeText) {
    CTextBuffer buffer;
    EXPECT_STREQ(buffer.GetText(), L"");
    // A new buffer starts empty with room for 260 characters and grows to hold the 1000-character
    // text in full.
    EXPECT_EQ(buffer.GetCapacity(), 260);
    std::wstring longText(1000, L'x');
    buffer.SetText(L"short");
    buffer.SetText(longText.c_str());
    EXPECT_EQ(buffer.GetText(), longText);
    buffer.Format(L"%ls:%d", L"code", 7);
    EXPECT_STREQ(buffer.GetText(), L"code:7");
    CTextBuffer copy = buffer;
    EXPECT_STREQ(copy.GetText(), L"code:7");
}
