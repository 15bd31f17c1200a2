/*
 * Checks the wide printf-style formatter, the byte-size and error-code formatters, and
 * ConsoleVPrintf writing UTF-8 to a stream.
 */
#include "foundation/TextFormat.h"

#include <gtest/gtest.h>

TEST(TextFormat, FormatsAnyLengthAndRejectsBadArguments) {
    EXPECT_EQ(FormatWString(L"%d-%ls", 42, L"x"), L"42-x");
    std::wstring longText(100000, L'q');
    // A 100000-character argument shows that the formatter has no fixed buffer limit.
    EXPECT_EQ(FormatWString(L"<%ls>", longText.c_str()), L"<" + longText + L">");
    EXPECT_EQ(FormatWString(L"%s", "\xC3\xA9"), L"\u00E9");
    // Unlike Utf8ToWide, an invalid narrow argument empties the whole result instead of being
    // replaced.
    EXPECT_EQ(FormatWString(L"%s", "\xFF"), L"");
    EXPECT_EQ(FormatWString(nullptr), L"");
    EXPECT_EQ(IntToWString(-7), L"-7");
    EXPECT_EQ(FormatErrorCode(5), L"ErrorCode:5");
}

TEST(TextFormat, FormatByteSize) {
    EXPECT_EQ(FormatByteSize(1536), L"1.50 KB");
    EXPECT_EQ(FormatByteSize(0), L"0.00 B");
    // Units step by 1024 and stop at GB: 3 << 40 bytes is 3 * 1024 GB, printed as 3072.00.
    EXPECT_EQ(FormatByteSize(3LL << 40), L"3072.00 GB");
    EXPECT_EQ(FormatByteSize(-1), L"");
}

TEST(TextFormat, ConsolePrintfWritesUtf8) {
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    auto print = [stream](const wchar_t* format, ...) {
        va_list args;
        va_start(args, format);
        ConsoleVPrintf(format, stream, args);
        va_end(args);
    };
    print(L"%ls=%d", L"\u00E9", 3);
    rewind(stream);
    char text[16] = {};
    // U+00E9 is two bytes in UTF-8, and "=3" adds two more, so four bytes were written.
    EXPECT_EQ(fread(text, 1, sizeof text - 1, stream), 4u);
    EXPECT_STREQ(text, "\xC3\xA9=3");
    fclose(stream);
}
