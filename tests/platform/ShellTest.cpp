/*
 * Tests the shell helpers with a RecordingShellSpawner in place, so only the spawner's records are
 * checked and nothing starts. OpenWebAddress passes only well-formed http and https addresses to
 * xdg-open as UTF-8. OpenFolderInFileManager needs an existing absolute folder; with a file, it
 * first asks dbus-send and falls back to xdg-open. StartProgram hands its arguments over
 * unchanged. The SpawnProcess tests start real processes.
 */
#include "platform/shell/Shell.h"
#include "foundation/ScratchFolder.h"
#include "platform/RecordingShellSpawner.h"
#include "platform/shell/Spawn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TEST(OpenWebAddress, HandsHttpAndHttpsAddressesToTheOpener) {
    RecordingShellSpawner spawner;
    // The non-ASCII character must reach the opener as its three UTF-8 bytes, and the query
    // punctuation passes unescaped.
    EXPECT_TRUE(OpenWebAddress(L"https://www.example.com/a?b=1&c=\u4e2d"));
    // Scheme matching ignores case.
    EXPECT_TRUE(OpenWebAddress(L"HTTP://example.com"));
    ASSERT_EQ(spawner.calls.size(), 2u);
    EXPECT_EQ(spawner.calls[0].path, "/usr/bin/xdg-open");
    EXPECT_EQ(spawner.calls[0].args,
              std::vector<std::string>{"https://www.example.com/a?b=1&c=\xE4\xB8\xAD"});
}

TEST(OpenWebAddress, RefusesEverythingElseWithoutStartingAnything) {
    RecordingShellSpawner spawner;
    // Each entry fails a different check: empty, another scheme, option-like text, no host, a
    // space, a newline, or leading blank text.
    for (const wchar_t* address :
         {L"", L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://example.com/", L"--help",
          L"https://", L"http:///path", L"https://a b", L"https://a\n--x", L" https://example.com",
          L"mailto:a@example.com", L"httpx://example.com"}) {
        EXPECT_FALSE(OpenWebAddress(address)) << address;
    }
    EXPECT_TRUE(spawner.calls.empty());
}

TEST(OpenWebAddress, FalseWhenTheOpenerCannotStart) {
    RecordingShellSpawner spawner;
    // A nonzero result from the spawner counts as failing to start.
    spawner.results["/usr/bin/xdg-open"] = ENOENT;
    EXPECT_FALSE(OpenWebAddress(L"https://example.com/"));
}

TEST(OpenFolderInFileManager, OpensAnExistingFolder) {
    ScratchFolder folder;
    RecordingShellSpawner spawner;
    EXPECT_TRUE(OpenFolderInFileManager(folder.WidePath()));
    ASSERT_EQ(spawner.calls.size(), 1u);
    EXPECT_EQ(spawner.calls[0].path, "/usr/bin/xdg-open");
    EXPECT_EQ(spawner.calls[0].args, std::vector<std::string>{folder.Path()});
}

TEST(OpenFolderInFileManager, RefusesMissingAndRelativeFolders) {
    ScratchFolder folder;
    RecordingShellSpawner spawner;
    EXPECT_FALSE(OpenFolderInFileManager(folder.WidePath("missing")));
    EXPECT_FALSE(OpenFolderInFileManager(L"relative/folder"));
    EXPECT_FALSE(OpenFolderInFileManager(L""));
    EXPECT_TRUE(spawner.calls.empty());
}

TEST(OpenFolderInFileManager, AsksTheFileManagerToSelectTheFileAsOneEscapedItem) {
    ScratchFolder folder;
    RecordingShellSpawner spawner;
    EXPECT_TRUE(OpenFolderInFileManager(folder.WidePath(), L"a b,c'.mp3"));
    ASSERT_EQ(spawner.calls.size(), 1u);
    const RecordingShellSpawner::Call& call = spawner.calls[0];
    EXPECT_EQ(call.path, "/usr/bin/dbus-send");
    EXPECT_TRUE(call.waited);
    EXPECT_EQ(call.args.at(call.args.size() - 2),
              "array:string:file://" + folder.Path() + "a%20b%2Cc%27.mp3");
}

TEST(OpenFolderInFileManager, FallsBackToTheFolderWhenNoFileManagerAnswers) {
    ScratchFolder folder;
    RecordingShellSpawner spawner;
    // dbus-send answers 1, so a second call opens the folder itself with xdg-open.
    spawner.results["/usr/bin/dbus-send"] = 1;
    EXPECT_TRUE(OpenFolderInFileManager(folder.WidePath(), folder.WidePath("x.wav")));
    ASSERT_EQ(spawner.calls.size(), 2u);
    EXPECT_EQ(spawner.calls[1].path, "/usr/bin/xdg-open");
    EXPECT_EQ(spawner.calls[1].args, std::vector<std::string>{folder.Path()});
}

TEST(StartProgram, PassesTheArgumentsAsTheyAre) {
    RecordingShellSpawner spawner;
    // Quotes, shell syntax and non-ASCII text pass through as separate arguments, with no shell in
    // between.
    EXPECT_EQ(StartProgram(L"/opt/tme/updater", {L"/verinfo=\"a b\"", L"; rm -rf ~", L"\u4e2d"}),
              0);
    ASSERT_EQ(spawner.calls.size(), 1u);
    EXPECT_EQ(spawner.calls[0].path, "/opt/tme/updater");
    EXPECT_EQ(spawner.calls[0].args,
              (std::vector<std::string>{"/verinfo=\"a b\"", "; rm -rf ~", "\xE4\xB8\xAD"}));
}

TEST(StartProgram, RefusesARelativePath) {
    RecordingShellSpawner spawner;
    // A relative path is refused with EINVAL before the spawner is reached.
    EXPECT_EQ(StartProgram(L"updater", {}), EINVAL);
    EXPECT_TRUE(spawner.calls.empty());
}

// No recorder is installed here, so the real spawner reports the missing program as ENOENT.
TEST(StartProgram, GivesTheErrorNumberOfAMissingProgram) {
    ScratchFolder folder;
    EXPECT_EQ(StartProgram(folder.WidePath("missing"), {}), ENOENT);
}

TEST(SpawnProcess, ReportsTheExitStatus) {
    pid_t pid = 0;
    ASSERT_EQ(SpawnProcess("/bin/sh", {"-c", "exit 3"}, pid), 0);
    EXPECT_EQ(WaitForProcess(pid), 3);
}

TEST(SpawnProcess, ChildInheritsNoDescriptorBeyondTheStandardThree) {
    int pipeEnds[2];
    // Both pipe ends would survive exec on their own. The child shell exits 0 only if neither
    // shows under /proc/self/fd.
    ASSERT_EQ(pipe(pipeEnds), 0); // deliberately without close-on-exec
    pid_t pid = 0;
    const std::string test = "test ! -e /proc/self/fd/" + std::to_string(pipeEnds[0]) +
                             " && test ! -e /proc/self/fd/" + std::to_string(pipeEnds[1]);
    ASSERT_EQ(SpawnProcess("/bin/sh", {"-c", test}, pid), 0);
    EXPECT_EQ(WaitForProcess(pid), 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}
