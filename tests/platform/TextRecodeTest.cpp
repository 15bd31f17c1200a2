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
