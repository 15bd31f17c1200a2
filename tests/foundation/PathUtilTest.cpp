/*
 * Tests wide-string path helpers in which only '/' separates names and a backslash is an ordinary
 * character, along with the program, data and temp folder lookups. The wrappers below turn
 * out-parameter and in-place helpers into string-to-string functions, with "<false>" for a failed
 * call, so a single table drives them all.
 */
#include "foundation/PathUtil.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "foundation/SystemPaths.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// operation names the helper in a failure message, and apply maps in to the expected out.
struct PathCase {
    const char* operation;
    std::function<std::wstring(std::wstring)> apply;
    std::wstring in;
    std::wstring out;
};

std::wstring WithSeparator(std::wstring path) {
    EnsureTrailingSeparator(path);
    return path;
}

std::wstring WithoutSeparator(std::wstring path) {
    return RemoveTrailingSeparator(path);
}

std::wstring FolderPart(std::wstring path) {
    std::wstring out;
    return GetFolderPart(path, out) ? out : L"<false>";
}

std::wstring LastComponent(std::wstring path) {
    std::wstring out;
    return GetLastComponent(path, out) ? out : L"<false>";
}

std::wstring FullPath(std::wstring path) {
    std::wstring out;
    return GetFullPath(path.c_str(), out) ? out : L"<false>";
}

} // namespace

TEST(PathUtil, SeparatorsAndParts) {
    // Remove strips one trailing '/' only. Compare lowercases and drops a trailing '/' but not a
    // trailing backslash. A space after the last dot means no extension. Because a backslash is no
    // separator, "/x\\y.wav" has folder "/" and "a\\b" has none. Last ignores one trailing '/'.
    // Full collapses "." and "..", keeps a trailing '/', stays at "/" for "/..", and fails on
    // empty.
    const PathCase cases[] = {
        {"ensure", WithSeparator, L"/x/a", L"/x/a/"},
        {"ensure", WithSeparator, L"", L""},
        {"ensure", WithSeparator, L"a\\", L"a\\/"}, // a backslash is part of a name
        {"remove", WithoutSeparator, L"/a/", L"/a"},
        {"remove", WithoutSeparator, L"/a//", L"/a/"},
        {"forward", ToForwardSlashes, L"\\\\srv\\a\\b", L"\\\\srv/a/b"},
        {"forward", ToForwardSlashes, L"a\\b", L"a/b"},
        {"compare", NormalizedPathForCompare, L"/X/A/", L"/x/a"},
        {"compare", NormalizedPathForCompare, L"/X\\A\\", L"/x\\a\\"},
        {"name", GetFileNameOfPath, L"/e/\\", L"\\"},
        {"name", GetFileNameOfPath, L"/a/b.txt", L"b.txt"},
        {"name", GetFileNameOfPath, L"/a/b/", L"b/"},
        {"name", GetFileNameOfPath, L"plain", L"plain"},
        {"ext", GetExtensionWithDot, L"/a.d/b.tar.gz", L".gz"},
        {"ext", GetExtensionWithDot, L"/a.d/b", L""},
        {"ext", GetExtensionWithDot, L"/a/b.x y", L""},
        {"ext", GetExtensionWithDot, L"", L""},
        {"folder", FolderPart, L"/a/b/", L"/a/"},
        {"folder", FolderPart, L"/a/b.txt", L"/a/"},
        {"folder", FolderPart, L"a\\b", L"<false>"},
        {"folder", FolderPart, L"/x\\y.wav", L"/"},
        {"folder", FolderPart, L"ab", L"<false>"},
        {"folder", FolderPart, L"/", L"<false>"},
        {"last", LastComponent, L"/a/b/", L"b"},
        {"last", LastComponent, L"/a\\b.txt", L"a\\b.txt"},
        {"last", LastComponent, L"//", L"<false>"},
        {"last", LastComponent, L"ab", L"<false>"},
        {"full", FullPath, L"/a/./b/../c", L"/a/c"},
        {"full", FullPath, L"/a/b/..//c/", L"/a/c/"},
        {"full", FullPath, L"/..", L"/"},
        {"full", FullPath, L"/e/\\", L"/e/\\"},
        {"full", FullPath, L"", L"<false>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.apply(c.in), c.out) << c.operation << " of " << c.in;
}

TEST(PathUtil, SamePath) {
    // Case and a trailing '/' do not matter, but a backslash is not a '/', and two empty paths are
    // not the same.
    EXPECT_TRUE(SamePath(L"/X/A/", L"/x/a"));
    EXPECT_FALSE(SamePath(L"/x\\y", L"/x/y"));
    EXPECT_FALSE(SamePath(L"", L""));
    EXPECT_FALSE(SamePath(L"/a", L"/b"));
}

// The full path is never cut, however long it is.
TEST(PathUtil, GetFullPathOfRelativeAndLongNames) {
    std::wstring current, out;
    // The current folder ends in a separator, because the result is current + "y.txt" once "x/.."
    // collapses.
    ASSERT_TRUE(GetCurrentDir(current));
    ASSERT_TRUE(GetFullPath(L"x/../y.txt", out));
    EXPECT_EQ(out, current + L"y.txt");
    // The two components, of 300 and 200 characters, must come back whole.
    std::wstring longName = L"/" + std::wstring(300, L'n') + L"/" + std::wstring(200, L'm');
    ASSERT_TRUE(GetFullPath(longName.c_str(), out));
    EXPECT_EQ(out, longName);
    EXPECT_FALSE(GetFullPath(nullptr, out));
}

// A relative name has no full form once the current folder is gone; the
// result is false and nothing half-made reaches the caller.
TEST(PathUtil, GetFullPathFailsWithoutACurrentFolder) {
    ScratchFolder scratch;
    std::string gone = scratch.Path("gone");
    // The process enters the new folder and then removes it, so its current folder no longer
    // exists while both calls run.
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // relative starts as "kept" so the test can see that the failed call left it unchanged.
    std::wstring relative = L"kept", absolute;
    bool relativeDone = GetFullPath(L"x.txt", relative);
    bool absoluteDone = GetFullPath(L"/a/x.txt", absolute);
    // The current folder is restored before the checks, so the tests that follow run in a folder
    // that exists.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_FALSE(relativeDone);
    EXPECT_EQ(relative, L"kept");
    EXPECT_TRUE(absoluteDone);
    EXPECT_EQ(absolute, L"/a/x.txt");
}

TEST(PathUtil, ParentDirectorySplitAndAppend) {
    std::wstring temp = GetTempPathLong();
    ASSERT_FALSE(temp.empty());
    // A path ending in '/' is its own parent, because the parent keeps everything up to the last
    // '/'. "/no/such\\file.txt" gives "/no/", and with no '/' at all "C:" comes back whole while
    // "file.txt" gives empty.
    EXPECT_EQ(GetParentDirectory(temp), temp);
    EXPECT_EQ(GetParentDirectory(L"/no/such\\file.txt"), L"/no/");
    EXPECT_EQ(GetParentDirectory(L"/x.txt"), L"/");
    EXPECT_EQ(GetParentDirectory(L"C:"), L"C:");
    EXPECT_EQ(GetParentDirectory(L"file.txt"), L"");

    std::wstring drive, dir, name, ext, lastFolder, folder;
    // The name splits at its last dot into "take.2" and ".wav". lastFolder has no separators, and
    // drive is empty here.
    ASSERT_TRUE(
        SplitPathParts(L"/music/set one/take.2.wav", drive, dir, name, ext, lastFolder, folder));
    EXPECT_EQ(drive, L"");
    EXPECT_EQ(dir, L"/music/set one/");
    EXPECT_EQ(name, L"take.2");
    EXPECT_EQ(ext, L".wav");
    EXPECT_EQ(lastFolder, L"set one");
    EXPECT_EQ(folder, L"/music/set one/");
    ASSERT_TRUE(SplitPathParts(temp, drive, dir, name, ext, lastFolder, folder));
    EXPECT_EQ(folder, temp);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(ReplaceExtension(L"/m/a.b.wav", L".mp3"), L"/m/a.b.mp3");
    EXPECT_EQ(ReplaceExtension(L"", L".mp3"), L"");

    std::wstring out;
    // Mode 0 puts the text before the name, and mode 1 puts it after the name but before the
    // extension. Mode 2 puts it on both sides of a name without an extension. Mode 3 fails and
    // leaves a message that ends in its number in out.
    EXPECT_TRUE(PathAppendName(0, L"new_", L"/m/song.mp3", out));
    EXPECT_EQ(out, L"/m/new_song.mp3");
    EXPECT_TRUE(PathAppendName(1, L"_\u4E2D", L"/m/song.mp3", out));
    EXPECT_EQ(out, L"/m/song_\u4E2D.mp3");
    EXPECT_TRUE(PathAppendName(2, L"~", L"/m/song", out));
    EXPECT_EQ(out, L"/m/~song~");
    EXPECT_FALSE(PathAppendName(3, L"x", L"/m/song.mp3", out));
    EXPECT_EQ(out, L"未知路径操作类型,3");
}

TEST(SystemPaths, ProgramAndUserFolders) {
    std::wstring exe, folder;
    // The folder ends in '/', so adding the test binary's name gives the exe path.
    ASSERT_TRUE(GetExePath(exe));
    ASSERT_TRUE(GetExeFolder(folder));
    EXPECT_EQ(folder + L"foundation_tests", exe);
    ASSERT_TRUE(GetSystemDir(folder));
    EXPECT_EQ(folder.back(), L'/');
    // The three variables are restored when the scope ends. XDG_DATA_HOME wins over HOME, HOME
    // gets ".local/share/" added, and a TMPDIR that does not exist gives an empty temp path.
    ScopedEnvironment environment{"XDG_DATA_HOME", "HOME", "TMPDIR"};
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(GetLocalAppDataFolder(), L"/srv/data/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(GetLocalAppDataFolder(), L"/home/u/.local/share/");
    setenv("TMPDIR", "/no/such/folder", 1);
    EXPECT_EQ(GetTempPathLong(), L"");
}
