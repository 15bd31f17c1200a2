/*
 * Tests CCmdLineParse in both directions: setting options and writing them out as one string or as
 * separate arguments, parsing text back into an option map sorted by lower-cased key, and reading
 * a process argv. ToString and ToArgs give each value exactly one pair of quotes and refuse keys
 * or values that would read back as other switches, leaving empty output and an error text. Parse
 * keeps only /key=value tokens, keeps the quotes in values and lets a later duplicate key win.
 * When it finds no switch it fails and clears all options.
 */
#include "foundation/TextConvert.h"
#include "online/update/CCmdLineParse.h"

#include <gtest/gtest.h>

// The value that was set already wrapped in extra quotes comes out with a single pair, and the
// empty value still gets its two quotes.
TEST(CCmdLineParse, ToStringQuotesEachValueOnceInKeyOrder) {
    CCmdLineParse line;
    line.SetOption(L"/verinfo", L"\"\"2.0.2 音频\"");
    line.SetOption(L"/appfile", L"/opt/a b/editor");
    line.SetOption(L"/ppid", L"42");
    line.SetOption(L"/empty", L"");
    std::wstring text;
    ASSERT_TRUE(line.ToString(text));
    EXPECT_EQ(text,
              L"/appfile=\"/opt/a b/editor\" /empty=\"\" /ppid=\"42\" /verinfo=\"2.0.2 音频\"");
    // ToArgs yields the same pieces as ToString, one entry per switch, in the same key order.
    std::vector<std::wstring> args;
    ASSERT_TRUE(line.ToArgs(args));
    EXPECT_EQ(args, (std::vector<std::wstring>{L"/appfile=\"/opt/a b/editor\"", L"/empty=\"\"",
                                               L"/ppid=\"42\"", L"/verinfo=\"2.0.2 音频\""}));
}

TEST(CCmdLineParse, ToStringRefusesWhatWouldReadBackAsOtherSwitches) {
    // Each value would end the quotes early and start another switch, or hold a newline, tab, NUL
    // or U+0085. Each key has a space, an '=', no leading slash, or nothing after the slash.
    const std::pair<std::wstring, std::wstring> bad[] = {
        {L"/verinfo", L"x\" /appfile=\"/tmp/evil"},
        {L"/verinfo", L"line\nnext"},
        {L"/verinfo", L"tab\there"},
        {L"/verinfo", std::wstring(L"nul") + L'\0' + L"x"},
        {L"/verinfo", L"c1\u0085"},
        {L"/a b", L"x"},
        {L"/a=b", L"x"},
        {L"noslash", L"x"},
        {L"/", L"x"},
    };
    for (const auto& [key, value] : bad) {
        CCmdLineParse line;
        // A valid option is set first, so the refusal comes from the bad pair alone and not from
        // an empty set.
        line.SetOption(L"/ppid", L"1");
        line.SetOption(key, value);
        // It is filled beforehand to show that a refused write empties the output instead of
        // leaving the old text.
        std::wstring text = L"stale";
        EXPECT_FALSE(line.ToString(text)) << key;
        EXPECT_EQ(text, L"");
        EXPECT_NE(std::wstring(line.GetErrorText()).find(L"Err:参数有异常"), std::wstring::npos);
    }
}

TEST(CCmdLineParse, ParseTable) {
    using Options = CCmdLineParse::Options;
    struct Case {
        const wchar_t* text;
        Options options;
    };
    // A space after or before '=' leaves an empty value and drops the rest. A value stops at the
    // first space, may hold '=' and '?', and keeps its quotes. "/a=1 /A=2" keeps only the later
    // value, and words without a slash key are skipped.
    const Case cases[] = {
        {L"/APPFILE=\"C:\\a b.exe\"", {{L"/appfile", L"\"C:\\a b.exe\""}}},
        {L"/a= \"x\"", {{L"/a", L""}}},
        {L"/a = 1", {{L"/a", L""}}},
        {L"/urlbasemain=\"https://a/b?x=1\"", {{L"/urlbasemain", L"\"https://a/b?x=1\""}}},
        {L"/u=https://a/b?x=1 /v=2", {{L"/u", L"https://a/b?x=1"}, {L"/v", L"2"}}},
        {L"/a=\"\" /b=\"x\"", {{L"/a", L"\"\""}, {L"/b", L"\"x\""}}},
        {L"/a=1 /A=2", {{L"/a", L"2"}}},
        {L"/中X=1", {{L"/中x", L"1"}}},
        {L"junk /k=v junk", {{L"/k", L"v"}}},
    };
    for (const Case& c : cases) {
        CCmdLineParse line;
        EXPECT_TRUE(line.Parse(c.text)) << c.text;
        EXPECT_EQ(line.GetOptions(), c.options) << c.text;
    }
}

TEST(CCmdLineParse, TextWithoutSwitchFailsAndClearsTheOptions) {
    // "/novalue" has no '=' and "a=b" has no slash, so neither counts as a switch. The error text
    // is the fixed message, a line break and the whole input.
    for (const wchar_t* text : {L"", L"plain words", L"/novalue", L"a=b"}) {
        CCmdLineParse line;
        // The preset option shows that a failed Parse also removes options that were already
        // there.
        line.SetOption(L"/old", L"1");
        EXPECT_FALSE(line.Parse(text)) << text;
        EXPECT_TRUE(line.GetOptions().empty());
        EXPECT_EQ(std::wstring(line.GetErrorText()),
                  std::wstring(L"Err:无法解析命令行参数\r\n") + text);
    }
}

TEST(CCmdLineParse, WrittenTextReadsBackAsTheSameValues) {
    CCmdLineParse written;
    // These values hold a space, '=', '&', '/' and non-ASCII text, all of which must survive
    // quoting and the UTF-8 conversion.
    written.SetOption(L"/appfile", L"/home/音频/a b=c/editor");
    written.SetOption(L"/urlbasemain", L"https://a/b?x=1&y=/z=2");
    written.SetOption(L"/verinfo", L"");
    std::vector<std::wstring> args;
    ASSERT_TRUE(written.ToArgs(args));
    std::vector<std::string> narrow;
    for (const std::wstring& arg : args)
        narrow.push_back(WideToUtf8(arg));
    // argv[0] is a program name. GetText matching ToString shows the reader skips it and joins the
    // remaining entries with single spaces.
    std::vector<const char*> argv{"updater"};
    for (const std::string& arg : narrow)
        argv.push_back(arg.c_str());
    CCmdLineParse read(int(argv.size()), argv.data());
    std::wstring text;
    ASSERT_TRUE(written.ToString(text));
    EXPECT_EQ(read.GetText(), text);
    // Parse with no argument parses the text joined from argv.
    ASSERT_TRUE(read.Parse());
    EXPECT_EQ(read.GetOptions(),
              (CCmdLineParse::Options{{L"/appfile", L"\"/home/音频/a b=c/editor\""},
                                      {L"/urlbasemain", L"\"https://a/b?x=1&y=/z=2\""},
                                      {L"/verinfo", L"\"\""}}));
}
