/*
 * Checks path, folder, buffer, case and whitespace helpers; only the folder test touches the file
 * system, inside a scratch folder.
 */
#include "foundation/Toolbox.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Toolbox, ParentPathDropsTheLastComponent) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"/a/b/c.wav", L"/a/b"}, {L"/a/b/", L"/a/b"}, {L"/abc", L"/"},
        {L"/ab", L"/ab"},         {L"name.txt", L""},  {L"C:\\x\\y", L""}, // one name here
        {L"/m/AC\\DC.wav", L"/m"},
    };
    // Only '/' separates components, so a backslash stays inside a name, and a trailing slash
    // counts as an empty last component.
    for (const auto& [path, parent] : cases)
        EXPECT_EQ(GetParentPathOf(path), parent) << path;
}

TEST(Toolbox, EnsureFolderTreeMakesEveryMissingFolder) {
    ScratchFolder scratch;
    EXPECT_TRUE(EnsureFolderTree(scratch.WidePath("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("a/b/c")));
    // A tree that already exists counts as success, not an error.
    EXPECT_TRUE(EnsureFolderTree(scratch.WidePath("a/b/c")));
    scratch.WriteFile("file", "x");
    // Fails when a component of the path is an existing file.
    EXPECT_FALSE(EnsureFolderTree(scratch.WidePath("file/sub")));
}

TEST(Toolbox, SplitInterleavedPairsCopiesOnlyWholePairs) {
    const std::uint32_t source[] = {1, 2, 3, 4, 5, 6};
    std::uint32_t first[3] = {}, second[3] = {};
    // The count is in bytes: 20 bytes hold two whole 8-byte pairs of 32-bit values, and the
    // leftover 4 bytes still give true.
    EXPECT_TRUE(SplitInterleavedPairs(20, source, first, second));
    EXPECT_EQ(first[0], 1u);
    EXPECT_EQ(second[0], 2u);
    EXPECT_EQ(first[1], 3u);
    EXPECT_EQ(second[1], 4u);
    // The third pair would need bytes 16 to 23; only 20 were given.
    EXPECT_EQ(first[2], 0u);
    EXPECT_EQ(second[2], 0u);
}

TEST(Toolbox, CopyPathTextCutsAtTheBuffer) {
    wchar_t buffer[260];
    EXPECT_TRUE(CopyPathText(buffer, L"/a/b"));
    EXPECT_STREQ(buffer, L"/a/b");
    // 300 characters do not fit the 260-wide buffer, so 259 are copied before the terminator and
    // the call reports false.
    EXPECT_FALSE(CopyPathText(buffer, std::wstring(300, L'x').c_str()));
    EXPECT_EQ(std::wstring(buffer), std::wstring(259, L'x'));
    // A null source is treated as an empty path and reports success.
    EXPECT_TRUE(CopyPathText(buffer, nullptr));
    EXPECT_STREQ(buffer, L"");
}

TEST(Toolbox, ChangeCaseCoversEveryScriptWithCase) {
    // true lowers the case and false raises it, across Latin-1 and Greek; CJK and digits have no
    // case and pass through unchanged.
    EXPECT_EQ(ChangeCase(std::wstring(L"\u00c4bC \u03a9 \u4e2d1"), true),
              L"\u00e4bc \u03c9 \u4e2d1");
    EXPECT_EQ(ChangeCase(std::wstring(L"\u00e4bc \u03c9"), false), L"\u00c4BC \u03a9");
    // The narrow overload works on UTF-8 and changes the two-byte letter as well as the ASCII
    // ones.
    EXPECT_EQ(ChangeCase(std::string("\xC3\x84Xy"), true), "\xC3\xA4xy");
}

TEST(Toolbox, ContainsWhitespaceSeesTheFourBlanks) {
    for (const wchar_t* text : {L"a b", L"a\tb", L"a\nb", L"a\rb"})
        EXPECT_TRUE(ContainsWhitespace(text)) << text;
    // U+3000 is not among the four blanks, so a full-width space does not count.
    EXPECT_FALSE(ContainsWhitespace(L"a_b\u3000"));
    EXPECT_FALSE(ContainsWhitespace(L""));
}
