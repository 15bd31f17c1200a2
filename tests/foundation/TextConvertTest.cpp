/*
 * Checks the conversions between UTF-8, wide, UTF-16, legacy charsets and the ANSI and OEM
 * helpers. Bad input is replaced with U+FFFD rather than failing. The file also covers the UTF-8
 * detector and the helpers that return raw new[] arrays.
 */
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TextConvert, ConversionsReplaceInvalidInputAndStopAtNul) {
    std::wstring wide = L"kept";
    // An empty input succeeds and clears what the output held before, here "kept".
    EXPECT_TRUE(Utf8ToWide("", wide));
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(Utf8ToWide("a\xC3(b"), L"a\uFFFD(b");
    // The string is built with an explicit length of 5 so that the NUL really sits inside it;
    // conversion stops there and "cd" is dropped.
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(AnsiToWide("\xE4\xB8\xAD"), L"\u4E2D");
    std::string narrow;
    // A lone high surrogate is not an error: the call still returns true and writes the three-byte
    // UTF-8 form of U+FFFD.
    EXPECT_TRUE(WideToOem(std::wstring(1, wchar_t(0xD800)), narrow));
    EXPECT_EQ(narrow, "\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(AnsiToUtf8("x\xFFy"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf8ToSStringW("\xC3\xA9"), SStringW(L"\u00E9"));
    EXPECT_EQ(SStringWToUtf8(SStringW(L"\u00E9")), SStringA("\xC3\xA9"));
}

TEST(TextConvert, Utf16RoundTripsSurrogatePairs) {
    std::wstring text = L"a\U0001F600\u4E2D";
    std::u16string units = WideToUtf16(text);
    // The emoji lies outside the BMP and takes a surrogate pair, so three characters give 1 + 2 +
    // 1 = 4 units.
    EXPECT_EQ(units.size(), 4u);
    EXPECT_EQ(Utf16ToWide(units), text);
    EXPECT_EQ(Utf16ToWide(std::u16string(1, char16_t(0xDC00))), L"\uFFFD");
}

TEST(TextConvert, DecodesLegacyCharsetWithoutLocale) {
    std::wstring out;
    EXPECT_TRUE(DecodeCharset("\xD6\xD0\xCE\xC4 ok", "CP936", out));
    EXPECT_EQ(out, L"\u4E2D\u6587 ok");
    EXPECT_TRUE(DecodeCharset("a\xFF", "CP936", out));
    EXPECT_EQ(out.substr(0, 1), L"a");
    EXPECT_NE(out.find(L'\uFFFD'), std::wstring::npos);
    // Only an unknown charset name makes DecodeCharset fail; undecodable bytes, like the trailing
    // 0xFF above, still return true with a replacement character.
    EXPECT_FALSE(DecodeCharset("x", "NO-SUCH-CHARSET", out));
}

TEST(TextConvert, IsUtf8Text) {
    struct Case {
        const char* text;
        bool utf8;
    } cases[] = {{"", false},         {"plain", false},          {"\xC3\xA9", true},
                 {"ab\xC3", false},   {"\x80", false},           {"\xE4\xB8\xAD!", true},
                 {"\xC3\x41", false}, {"\xF0\x9F\x98\x80", true}};
    // Plain ASCII and empty text count as false, so text is judged UTF-8 only when it holds at
    // least one multibyte sequence and every sequence is complete and well formed.
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8Text(c.text), c.utf8) << c.text;
}

TEST(TextConvert, ExceptionTextAndNarrowArray) {
    EXPECT_EQ(ExceptionToWString(std::runtime_error("bad \xC3\xA9")), L"bad \u00E9");
    // The array comes from new[] and belongs to the caller, hence the delete[] below.
    char* array = WideToNarrowArray(L"\u00E9");
    EXPECT_STREQ(array, "\xC3\xA9");
    delete[] array;
}
