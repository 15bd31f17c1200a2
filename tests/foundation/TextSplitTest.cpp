/*
 * Pins the trimming, splitting, replacing and small buffer helpers, mainly how each one treats
 * empty input, empty delimiter sets and carriage returns.
 */
#include "foundation/TextSplit.h"
#include "foundation/TextEdit.h"

#include <gtest/gtest.h>

using Pieces = std::vector<std::wstring>;

TEST(TextSplit, Trim) {
    // The trimmed set holds space, tab and newline but not carriage return, so a "\r" survives at
    // either end.
    EXPECT_EQ(TrimWhitespace(L"\n\rx"), L"\rx");
    EXPECT_EQ(TrimWhitespace(L"x\r\n"), L"x\r");
    EXPECT_EQ(TrimWhitespace(L" \tx\t "), L"x");
    EXPECT_EQ(TrimWhitespaceEnds(L"\n\rx\r\n"), L"\rx\r");
    EXPECT_EQ(TrimChars(L"--a-b--", L"-"), L"a-b");
    EXPECT_EQ(TrimChars(L"---", L"-"), L"");
    // An empty character set trims nothing.
    EXPECT_EQ(TrimChars(L" a ", L""), L" a ");
    EXPECT_EQ(TrimWhitespace(std::string(" \xC3\xA9 ")), "\xC3\xA9");
    EXPECT_EQ(TrimChars(std::string("xax"), std::string("x")), "a");
}

// SplitString must neither skip characters after a delimiter nor run past the
// end of the text, whatever the delimiter set holds.
TEST(TextSplit, SplitString) {
    struct Case {
        std::wstring text;
        std::wstring delimiters;
        Pieces pieces;
    } cases[] = {
        {L"a, b,", L",", {L"a", L"b", L""}}, {L"", L",", {L""}},
        {L"a,,b", L",", {L"a", L"", L"b"}},  {L"a;b,c", L",;", {L"a", L"b", L"c"}},
        {L"a,", L",;", {L"a", L""}},         {L"ab", L"", {L"ab"}},
    };
    // The space after a delimiter is not kept ("a, b," gives "b"). A trailing delimiter adds an
    // empty last piece, and empty text gives one empty piece. An empty delimiter set returns the
    // text whole.
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, c.delimiters), c.pieces) << c.text;
}

TEST(TextSplit, SplitWStringAndByString) {
    EXPECT_EQ(SplitWString(L" a ,b,", L",", true), (Pieces{L"a", L"b"}));
    EXPECT_EQ(SplitWString(L" a ,,b", L",", false), (Pieces{L" a ", L"", L"b"}));
    // With the flag true, pieces are trimmed and empty ones are dropped, so empty text gives no
    // pieces at all.
    EXPECT_EQ(SplitWString(L"", L",", true), Pieces{});
    EXPECT_EQ(SplitByString(L"a::b::", L"::"), (Pieces{L"a", L"b", L""}));
    EXPECT_EQ(SplitByString(L"ab", L"::"), (Pieces{L"ab"}));
    // Unlike SplitString, an empty separator gives no pieces rather than the whole text.
    EXPECT_EQ(SplitByString(L"ab", L""), Pieces{});
}

TEST(TextEdit, Replace) {
    EXPECT_EQ(ReplaceFirst(L"aXbX", L"X", L"--"), L"a--bX");
    EXPECT_EQ(ReplaceFirst(L"ab", L"", L"-"), L"ab");
    std::wstring text = L"aXbX";
    // ReplaceAll resumes after each inserted text, so a replacement that contains the pattern does
    // not loop: two X become four.
    ReplaceAll(text, L"X", L"XX");
    EXPECT_EQ(text, L"aXXbXX");
    text = L"aaa";
    // ReplaceAllRescan searches again from the start: "aaa" becomes "aa" and then "a".
    ReplaceAllRescan(text, L"aa", L"a");
    EXPECT_EQ(text, L"a");
    // When the replacement contains the pattern, rescanning would never end, so the text is left
    // as it was.
    ReplaceAllRescan(text, L"a", L"aa");
    EXPECT_EQ(text, L"a");
}

TEST(TextEdit, SmallHelpers) {
    struct Case {
        std::wstring in;
        bool result;
        std::wstring out;
    } quotes[] = {{L"\"a b\"", true, L"a b"}, {L"", false, L""},     {L"ab", false, L"ab"},
                  {L"\"", false, L""},        {L"\"\"", false, L""}, {L"xab\"c", true, L"ab"}};
    for (auto c : quotes) {
        std::wstring buffer = c.in;
        // The result and the buffer are checked separately. A lone quote or an empty pair returns
        // false yet leaves the buffer empty, and "xab\"c" returns true with "ab".
        EXPECT_EQ(StripQuotes(buffer.data()), c.result) << c.in;
        EXPECT_STREQ(buffer.c_str(), c.out.c_str()) << c.in;
    }
    wchar_t mixed[] = L"aZ\u00E9";
    AsciiToUpper(mixed);
    // Only ASCII letters change case; U+00E9 stays as it is.
    EXPECT_STREQ(mixed, L"AZ\u00E9");
    AsciiToLower(mixed);
    EXPECT_STREQ(mixed, L"az\u00E9");
    // A negative size gives null rather than an allocation.
    EXPECT_EQ(NewZeroedWideBuffer(-1), nullptr);
    wchar_t* zeroed = NewZeroedWideBuffer(3);
    EXPECT_EQ(zeroed[2], L'\0');
    delete[] zeroed;
    char* one = MakeCharString('q');
    EXPECT_STREQ(one, "q");
    delete[] one;
}
