#include "platform/files/TextRecode.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(TextRecode, WholeBuffersKeepNulAndDamagedInputStillDecodes) {
    EXPECT_EQ(DecodeUtf8("a\0b"s), L"a\0b"s);
    EXPECT_EQ(EncodeUtf8(L"a\0\U0001F600"s), "a\0\xF0\x9F\x98\x80"s);
    EXPECT_EQ(DecodeUtf8("\xC3(\xE0\x80\x80"), L"\uFFFD(\uFFFD");
    // UTF-16LE bytes: a pair, a lone surrogate and a cut-off last byte.
    EXPECT_EQ(EncodeUtf16Le(L"A\U0001F600"), "A\0\x3D\xD8\x00\xDE"s);
    EXPECT_EQ(DecodeUtf16Le("A\0\x3D\xD8\x00\xDE"s), L"A\U0001F600");
    EXPECT_EQ(DecodeUtf16Le("\x00\xDCx"s), L"\uFFFD\uFFFD");
}

// Every name the kernel can hold decodes to a text of its own and back to its
// bytes; a text that no name decodes to is refused, never encoded as another.
TEST(TextRecode, FileNamesKeepTheirBytesAndOnlyTheirs) {
    for (const std::string name :
         {std::string("plain.wav"), std::string("b\xc3\xa4.wav"), std::string("bad\xff.wav"),
          std::string("bad\xef\xbf\xbd.wav"), std::string("cut\xe2\x82"), std::string("\xc0\xaf"),
          std::string("\xed\xa0\x80 surrogate"), std::string("\xf4\x90\x80\x80 too high")}) {
        std::string bytes;
        ASSERT_TRUE(EncodeFileName(DecodeFileName(name), bytes)) << name;
        EXPECT_EQ(bytes, name);
    }
    EXPECT_NE(DecodeFileName("bad\xff.wav"), DecodeFileName("bad\xef\xbf\xbd.wav"));
    for (const std::wstring text : {std::wstring(L"b\xDCC3\xDCA4"), std::wstring(L"\xD800"),
                                    std::wstring(L"\xDC41"), std::wstring(L"a\0b", 3),
                                    std::wstring(1, wchar_t(0x110000))}) {
        std::string bytes = "kept";
        EXPECT_FALSE(EncodeFileName(text, bytes));
        EXPECT_EQ(bytes, "kept");
    }
}
