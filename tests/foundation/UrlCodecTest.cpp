/*
 * Checks percent-encoding, decoding and normalising of URLs, and the building of query strings
 * from key-value maps.
 */
#include "foundation/UrlCodec.h"

#include <gtest/gtest.h>

struct UrlCase {
    std::string in;
    std::string out;
};

TEST(UrlCodec, Encode) {
    // With false, every reserved character and '%' itself is escaped, and a space becomes %20
    // rather than '+'.
    EXPECT_EQ(UrlEncode("a b+c", false), "a%20b%2Bc");
    // With true, reserved characters and well-formed escapes are kept, but a '%' not followed by
    // two hex digits is escaped to %25.
    EXPECT_EQ(UrlEncode("%2f", true), "%2f");
    EXPECT_EQ(UrlEncode("%zz", true), "%25zz");
    EXPECT_EQ(UrlEncode("%2f", false), "%252f");
    EXPECT_EQ(UrlEncode("/a?b=c&d:", false), "%2Fa%3Fb%3Dc%26d%3A");
    EXPECT_EQ(UrlEncode("/a?b=c&d:", true), "/a?b=c&d:");
    // Built with length 4 so that it holds the NUL. Hex digits come out upper-case, and even '~'
    // is escaped.
    EXPECT_EQ(UrlEncode(std::string("\xC3\xA9\0~", 4), true), "%C3%A9%00%7E");
    EXPECT_EQ(UrlEncode("%4", true), "%254");
}

TEST(UrlCodec, Decode) {
    const UrlCase cases[] = {{"%41", "%41"}, {"%20", " "},      {"%2B", " "},    {"+", " "},
                             {"%2f", "%2f"}, {"%25", "%"},      {"%e9", "\xE9"}, {"%4", "%4"},
                             {"%zz", "%zz"}, {"a%22b", "a\"b"}, {"%", "%"}};
    // Not every escape is decoded: by these cases %41 and %2f stay as written, while + and %2B
    // both become a space, and a bad or cut-off escape is left alone.
    for (const auto& c : cases)
        EXPECT_EQ(UrlDecode(c.in), c.out) << c.in;
}

// Normalising must never change what an address names: escapes of '+' and '%'
// stay escapes, and bytes that are not UTF-8 are not replaced.
TEST(UrlCodec, NormalizeKeepsMeaning) {
    // In the query, '+' becomes %20, raw bytes are escaped in upper case and a bare '%' becomes
    // %25. Existing escapes keep their spelling, lower-case ones included, except %e9, which is
    // upper-cased.
    const UrlCase cases[] = {
        {"/a b?q=1+2", "/a%20b?q=1%202"},   {"/x?a=%2F%41%3d", "/x?a=%2F%41%3d"},
        {"/x?q=C%2B%2B", "/x?q=C%2B%2B"},   {"/x?q=%2b", "/x?q=%2b"},
        {"/x?q=100%25", "/x?q=100%25"},     {"/x?q=%2541", "/x?q=%2541"},
        {"/x?q=%22hi%22", "/x?q=%22hi%22"}, {"/\xE4\xB8\xAD", "/%E4%B8%AD"},
        {"/x?q=%e9", "/x?q=%E9"},           {"/x?q=%", "/x?q=%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlNormalize(c.in), c.out) << c.in;
    EXPECT_EQ(UrlDecodeToUtf8("%C3%A9"), "\xC3\xA9");
}

TEST(UrlCodec, BuildQueryString) {
    std::map<std::string, std::string> pairs{{"b", "2"}, {"a", "x y"}};
    // std::map orders the keys, so "a" comes before "b" whatever the insertion order.
    EXPECT_EQ(BuildQueryString(pairs, true), "a=x%20y&b=2");
    EXPECT_EQ(BuildQueryString({{"k", "a&b=%"}}, true), "k=a%26b%3D%25");
    EXPECT_EQ(BuildQueryString({{"k", "a&b"}}, false), "k=a&b");
    EXPECT_EQ(BuildQueryString({}, true), "");
    // With encoding off, values go in raw, space included, after a '?'.
    EXPECT_EQ(BuildUrlWithQuery("http://h/p", pairs, false), "http://h/p?a=x y&b=2");
}
