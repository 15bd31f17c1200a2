// How the file operations read the paths they are given and name what they make.
#include "BindMount.h"
#include "FileTree.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"
#include "foundation/FileOperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DeletePath, ReadsItsPathAsCopyAndMoveDoAndDeletesALinkItself) {
    struct Case {
        std::string path; // below the scratch folder unless empty
        bool deleted;
        // Tree keys, relative to the scratch folder, that the call must remove; every other entry
        // must be left exactly as it was.
        std::set<std::string> gone;
    };
    // "keep/sub/.." reads as keep, so keep and everything below it are expected gone.
    const std::set<std::string> keep = {"keep", "keep/k.txt", "keep/sub", "keep/sub/s.txt"};
    for (const Case& c :
         {Case{"lnk/../victim.txt", true, {"victim.txt"}}, Case{"lnkdir", true, {"lnkdir"}},
          Case{"lnkdir//", true, {"lnkdir"}}, Case{"lnkdir/.", true, {"lnkdir"}},
          Case{"keep/sub/..", true, keep}, Case{"keep/sub/s.txt/", true, {"keep/sub/s.txt"}},
          Case{"missing", false, {}}, Case{"", false, {}}}) {
        SCOPED_TRACE("\"" + c.path + "\"");
        ScratchFolder scratch;
        fs::create_directories(scratch.Path("deep/er"));
        fs::create_directories(scratch.Path("keep/sub"));
        scratch.WriteFile("victim.txt", "top");
        scratch.WriteFile("deep/victim.txt", "deep");
        scratch.WriteFile("keep/k.txt", "k");
        scratch.WriteFile("keep/sub/s.txt", "s");
        fs::create_directory_symlink("deep/er", scratch.Path("lnk"));
        fs::create_directory_symlink("keep", scratch.Path("lnkdir"));
        // The snapshot is taken after the links are made, so the links are entries of their own
        // and "lnkdir" can be erased from it alone.
        auto expected = Tree(scratch.Path());
        for (const std::string& name : c.gone)
            expected.erase(name);

        // An empty case passes a truly empty path rather than WidePath(""), which would name the
        // scratch folder itself.
        EXPECT_EQ(DeletePath(c.path.empty() ? L"" : scratch.WidePath(c.path)), c.deleted);
        EXPECT_EQ(Tree(scratch.Path()), expected);
    }
}

// Every spelling of the root is tried, from the root and from a folder below,
// in a child process whose root is a fresh folder, so a fault could empty that
// folder and never the machine.
TEST(DeletePath, LeavesTheRootAlone) {
    ScratchFolder jail;
    fs::create_directories(jail.Path("sub"));
    jail.WriteFile("kept.txt", "k");
    // An exit code apart from 0 and 1, so the parent can tell a refused chroot from a deletion.
    constexpr int kNoJail = 2;
    // Only the child changes its root; the parent keeps the real one to inspect the jail
    // afterwards.
    const pid_t child = fork();
    if (child == 0) {
        // chdir("/") after chroot moves the current folder inside the new root, so "." and
        // "sub/.." name the jail's root too.
        if (chroot(jail.Path().c_str()) != 0 || chdir("/") != 0)
            _exit(kNoJail);
        // DeletePath is called before the || test, so every spelling is still tried after one of
        // them has already deleted something.
        bool deleted = false;
        for (const wchar_t* root : {L"/", L"//", L"/.", L"/..", L"sub/..", L".", L"sub/../.."})
            deleted = DeletePath(root) || deleted;
        // "//" is the root however deep the current folder lies.
        for (const wchar_t* root : {L"//", L"//.", L"///"})
            deleted = (chdir("/sub") == 0 && DeletePath(root)) || deleted;
        // _exit ends the child at once, without returning into the test run or running its copy of
        // the destructors.
        _exit(deleted ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Without the privilege to chroot there is nothing to test, so the test is skipped rather than
    // failed.
    if (WEXITSTATUS(status) == kNoJail)
        GTEST_SKIP() << "cannot change the root folder here (needs root)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(jail.ReadFile("kept.txt"), "k");
    EXPECT_TRUE(fs::is_directory(jail.Path("sub")));
}

TEST(DeletePath, LeavesAMountedFileSystemAloneButDeletesALinkToIt) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S"));
    fs::create_directories(scratch.Path("sb"));
    scratch.WriteFile("S/kept.txt", "k");
    // A 1 MiB tmpfs (1 << 20 bytes) mounted for this test alone.
    CSmallTmpfs disk(1 << 20);
    CBindMount bind(scratch.Path("S"), scratch.Path("sb"));
    if (!disk.Mounted() || !bind.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    std::ofstream(disk.Path() + "/kept.txt") << "k";
    fs::create_directory_symlink(disk.Path(), scratch.Path("disk"));
    // Each spelling of a mount point, with a trailing "/" or "/.", must be refused.
    for (const std::string& root : {disk.Path(), disk.Path() + "/", disk.Path() + "/.",
                                    scratch.Path("sb"), scratch.Path("sb/")}) {
        SCOPED_TRACE(root);
        EXPECT_FALSE(DeletePath(Wide(root)));
    }
    // A trailing separator after the link still names the link, so only the link goes.
    EXPECT_TRUE(DeletePath(scratch.WidePath("disk/")));
    // symlink_status looks at the link itself; fs::exists on the path would follow it to the
    // still-mounted disk.
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch.Path("disk"))));
    EXPECT_EQ(Read(disk.Path() + "/kept.txt"), "k");
    EXPECT_EQ(scratch.ReadFile("S/kept.txt"), "k");
}

// Each item is first copied and then moved into out, which already holds its name, so the copy
// takes the second free name and the move the third. Only the last dot of a file starts its
// extension: "a.tar.gz" becomes "a.tar (2).gz". A leading dot does not count as one, and folders
// have no extension at all.
TEST(FileOperations, RenameOnCollisionKeepsAnExtensionLastAndOtherNamesWhole) {
    struct Case {
        const char* name;
        bool folder;
        const char* second; // the first free name
        // The name the move takes, since the copy already holds the second.
        const char* third;
    };
    for (const Case& c : {Case{"take.wav", false, "take (2).wav", "take (3).wav"},
                          Case{"a.tar.gz", false, "a.tar (2).gz", "a.tar (3).gz"},
                          Case{"noext", false, "noext (2)", "noext (3)"},
                          Case{".hidden", false, ".hidden (2)", ".hidden (3)"},
                          Case{".take.wav", false, ".take (2).wav", ".take (3).wav"},
                          Case{"al.bum", true, "al.bum (2)", "al.bum (3)"},
                          Case{".config", true, ".config (2)", ".config (3)"}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string name = c.name, in = "in/" + name, out = "out/" + name;
        for (const std::string& item : {in, out}) {
            fs::create_directories(scratch.Path(c.folder ? item : "in"));
            fs::create_directories(scratch.Path("out"));
            // Each file, or a folder's file f, holds its own relative path, so its contents tell
            // which source landed under which name.
            scratch.WriteFile(c.folder ? item + "/f" : item, item);
        }
        // "out" without and "out/" with a trailing separator are both read as the folder to land
        // in.
        ASSERT_TRUE(CopyPath(scratch.WidePath(in), scratch.WidePath("out"), true));
        ASSERT_TRUE(MovePath(scratch.WidePath(in), scratch.WidePath("out/"), true));
        const std::string inside = c.folder ? "/f" : "";
        EXPECT_EQ(scratch.ReadFile(out + inside), out);
        EXPECT_EQ(scratch.ReadFile("out/" + std::string(c.second) + inside), in);
        EXPECT_EQ(scratch.ReadFile("out/" + std::string(c.third) + inside), in);
        // The move took the item out of in, leaving it empty.
        EXPECT_EQ(Tree(scratch.Path("in")).size(), 0u);
    }
}

// "e/\\" is a file named by a single backslash inside e. "x\\y.wav" is one file at the top, lying
// beside x/y.wav.
TEST(FileOperations, ABackslashIsAnOrdinaryCharacterOfAName) {
    enum EOperation { kDelete, kCopy, kMove };
    for (const EOperation operation : {kDelete, kCopy, kMove}) {
        for (const std::string name : {"e/\\", "x\\y.wav"}) {
            SCOPED_TRACE(name + " operation " + std::to_string(operation));
            ScratchFolder scratch;
            for (const char* folder : {"e", "x", "out"})
                fs::create_directories(scratch.Path(folder));
            scratch.WriteFile("e/\\", "slash");
            scratch.WriteFile("x\\y.wav", "flat");
            scratch.WriteFile("x/y.wav", "nested");
            auto expected = Tree(scratch.Path());
            // filename() splits only at '/', so for example "x\\y.wav" lands as "out/x\\y.wav".
            const std::string landed = "out/" + fs::path(name).filename().string();
            if (operation != kDelete)
                expected[landed] = expected[name];
            if (operation != kCopy)
                expected.erase(name);
            const std::wstring from = scratch.WidePath(name), to = scratch.WidePath("out");
            // out starts empty, so no collision can arise and the rename flag is off.
            EXPECT_TRUE(operation == kDelete ? DeletePath(from)
                        : operation == kCopy ? CopyPath(from, to, false)
                                             : MovePath(from, to, false));
            // x/y.wav is untouched in every case, so the backslash was never read as a separator.
            EXPECT_EQ(Tree(scratch.Path()), expected);
        }
    }
}
