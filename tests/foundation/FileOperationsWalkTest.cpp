// Trees as an attacker or a busy disk offers them: deeper than the descriptors
// a process may hold, with mounts below the source, files saved or linked
// while a move takes its source away, names that are not UTF-8 and folders a
// user cannot read.
#include "BindMount.h"
#include "FileTree.h"
#include "FolderChain.h"
#include "MountsBelow.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"
#include "foundation/CFolder.h"
#include "foundation/CTreeCopy.h"
#include "foundation/FileOperations.h"
#include "platform/files/TextRecode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <set>
#include <thread>
#include <vector>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::wstring WideName(const std::string& path) {
    return DecodeFileName(path);
}

int OpenDescriptors() {
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// The soft limit of open files lowered for the life of the object.
class CFileLimit {
public:
    explicit CFileLimit(rlim_t files) {
        getrlimit(RLIMIT_NOFILE, &m_old);
        const struct rlimit lowered { files, m_old.rlim_max };
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~CFileLimit() { setrlimit(RLIMIT_NOFILE, &m_old); }
    CFileLimit(const CFileLimit&) = delete;
    CFileLimit& operator=(const CFileLimit&) = delete;

private:
    struct rlimit m_old {};
};

// One-letter folders, far deeper than PATH_MAX.
constexpr int kChainLevels = 3000;
const std::string kWholeChain = std::to_string(kChainLevels) + " deep";

} // namespace

// Same disk by a merge, which walks, and by a rename; to a tmpfs and back.
TEST(FileOperations, AChainDeeperThanTheDescriptorLimitIsCopiedMovedAndDeleted) {
    ScratchFolder scratch;
    const CSmallTmpfs disk(64 << 20);
    ASSERT_TRUE(MakeFolderChain(scratch.Path("S/chain"), "c", kChainLevels));
    fs::create_directories(scratch.Path("merge/chain"));
    const std::string away = disk.Mounted() ? disk.Path() : scratch.Path("away");
    fs::create_directories(away);
    const int before = OpenDescriptors();
    {
        const CFileLimit limit(64);
        EXPECT_TRUE(CopyPath(scratch.WidePath("S/chain"), scratch.WidePath("copy"), false));
        EXPECT_TRUE(MovePath(scratch.WidePath("S/chain"), scratch.WidePath("merge"), false));
        EXPECT_TRUE(MovePath(scratch.WidePath("merge/chain"), scratch.WidePath("renamed"), false));
        EXPECT_TRUE(MovePath(scratch.WidePath("renamed"), Wide(away), false));
        EXPECT_TRUE(MovePath(Wide(away + "/renamed"), scratch.WidePath("back"), false));
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_EQ(ReadFolderChain(scratch.Path("copy"), "c"), kWholeChain);
        EXPECT_EQ(ReadFolderChain(scratch.Path("back"), "c"), kWholeChain);
        EXPECT_TRUE(DeletePath(scratch.WidePath("copy")));
        EXPECT_TRUE(DeletePath(scratch.WidePath("back")));
        EXPECT_EQ(OpenDescriptors(), before);
    }
    for (const char* gone : {"S/chain", "merge/chain", "renamed", "copy", "back"})
        EXPECT_FALSE(fs::exists(scratch.Path(gone))) << gone;
    EXPECT_FALSE(fs::exists(away + "/renamed"));
}

// cp -x and rm --one-file-system leave a mount below; a copy of only part of
// the tree is no copy. A plain rename takes the mounts along.
TEST(FileOperations, ACopyOrMoveOfASourceWithAMountBelowChangesNothing) {
    ScratchFolder scratch;
    const CMountsBelow mounts(scratch, "S/d");
    if (!mounts.Mounted())
        GTEST_SKIP() << CMountsBelow::kCannotMount;
    const CSmallTmpfs disk(1 << 20);
    scratch.WriteFile("S/d/own.txt", "own");
    fs::create_directories(scratch.Path("T/d"));
    fs::create_directories(scratch.Path("U"));
    const auto before = Tree(scratch.Path());
    const auto S = scratch.WidePath("S/d");
    EXPECT_FALSE(CopyPath(S, scratch.WidePath("U"), false));
    EXPECT_FALSE(MovePath(S, scratch.WidePath("T"), false));
    EXPECT_FALSE(MovePath(S, Wide(disk.Path()), false));
    EXPECT_EQ(Tree(scratch.Path()), before);
    EXPECT_TRUE(Tree(disk.Path()).empty());
    {
        // A file mounted over another is a mount too.
        fs::create_directories(scratch.Path("F"));
        scratch.WriteFile("F/own.txt", "own");
        scratch.WriteFile("F/other.txt", "other");
        const CBindMount file(scratch.Path("elsewhere/kept.txt"), scratch.Path("F/own.txt"));
        ASSERT_TRUE(file.Mounted());
        const auto withFile = Tree(scratch.Path());
        EXPECT_FALSE(CopyPath(scratch.WidePath("F"), scratch.WidePath("U"), false));
        EXPECT_FALSE(MovePath(scratch.WidePath("F"), Wide(disk.Path()), false));
        EXPECT_EQ(Tree(scratch.Path()), withFile);
        EXPECT_TRUE(Tree(disk.Path()).empty());
    }
    ASSERT_TRUE(MovePath(S, scratch.WidePath("S/e"), false));
    EXPECT_EQ(scratch.ReadFile("S/e/disk/mounted.txt"), "mounted");
    ASSERT_TRUE(MovePath(scratch.WidePath("S/e"), S, false)); // the mounts go by their path
}

// The merge would stop at the mount after replacing what came before it.
TEST(FileOperations, ACopyIntoATargetWithAMountBelowItsTopChangesNothing) {
    ScratchFolder scratch;
    const CMountsBelow mounts(scratch, "T/x");
    if (!mounts.Mounted())
        GTEST_SKIP() << CMountsBelow::kCannotMount;
    // Names enough that some are listed before the mount, whatever the order.
    fs::create_directories(scratch.Path("S/x/disk"));
    scratch.WriteFile("S/x/disk/mounted.txt", "NEW");
    for (int i = 0; i < 20; ++i) {
        scratch.WriteFile("T/x/f" + std::to_string(i), "OLD");
        scratch.WriteFile("S/x/f" + std::to_string(i), "NEW");
    }
    const auto before = Tree(scratch.Path("T"));
    EXPECT_FALSE(CopyPath(scratch.WidePath("S/x"), scratch.WidePath("T"), false));
    EXPECT_FALSE(MovePath(scratch.WidePath("S/x"), scratch.WidePath("T"), false));
    EXPECT_EQ(Tree(scratch.Path("T")), before);
    EXPECT_EQ(scratch.ReadFile("S/x/f0"), "NEW");
}

// The link named as the source is pointed at the target once the check has
// read it: the copy reads nothing the check did not.
TEST(FileOperations, ASourceLinkRepointedAfterTheCheckIsNotCopied) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("a/s"));
    fs::create_directories(scratch.Path("t"));
    scratch.WriteFile("a/s/f", "F");
    fs::create_directory_symlink(scratch.Path("a"), scratch.Path("L"));
    const std::string watched = fs::canonical(scratch.Path("a")).string();
    bool repointed = false;
    SetEntryOpenHookForTests([&](int folder, const std::string& name) {
        const std::string at = fs::read_symlink("/proc/self/fd/" + std::to_string(folder));
        if (!repointed && at == watched && name == "s") {
            repointed = true;
            fs::remove(scratch.Path("L"));
            fs::create_directory_symlink(scratch.Path("t"), scratch.Path("L"));
        }
    });
    const bool copied = CopyPath(scratch.WidePath("L"), scratch.WidePath("t/x"), false);
    SetEntryOpenHookForTests({});
    EXPECT_TRUE(repointed);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(Tree(scratch.Path("t")).empty());
}

// Each call picks a free name; whichever lands second must not replace the
// first.
TEST(FileOperations, CallsRacingForOneFreeNameLoseNothing) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("dst"));
    scratch.WriteFile("dst/take.wav", "first");
    constexpr int kCalls = 4;
    constexpr int kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> calls;
        for (int call = 0; call < kCalls; ++call) {
            const std::string folder = "src" + std::to_string(round * kCalls + call);
            fs::create_directories(scratch.Path(folder));
            scratch.WriteFile(folder + "/take.wav", std::to_string(round * kCalls + call));
            calls.emplace_back([&scratch, folder, call] {
                const std::wstring from = scratch.WidePath(folder + "/take.wav");
                if (call % 2)
                    CopyPath(from, scratch.WidePath("dst"), true) && DeletePath(from);
                else
                    MovePath(from, scratch.WidePath("dst"), true);
            });
        }
        for (std::thread& call : calls)
            call.join();
    }
    std::set<std::string> kept;
    for (const auto& [name, content] : Tree(scratch.Path()))
        if (content != "<folder>")
            kept.insert(content);
    EXPECT_EQ(kept.size(), std::size_t(kCalls * kRounds + 1));
}

// The target's folder is swapped for a link once the check has read it.
TEST(FileOperations, ATargetFolderSwappedForALinkAfterTheCheckTakesNothing) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("A/s/sub"));
    fs::create_directories(scratch.Path("B/t"));
    fs::create_directories(scratch.Path("B/precious/s/sub"));
    scratch.WriteFile("A/s/sub/x.txt", "source x");
    scratch.WriteFile("B/precious/s/sub/x.txt", "PRECIOUS");
    bool swapped = false;
    SetEntryOpenHookForTests([&](int, const std::string&) {
        if (std::exchange(swapped, true))
            return;
        fs::rename(scratch.Path("B/t"), scratch.Path("B/away"));
        fs::create_directory_symlink(scratch.Path("B/precious"), scratch.Path("B/t"));
    });
    const bool copied = CopyPath(scratch.WidePath("A/s"), scratch.WidePath("B/t"), false);
    SetEntryOpenHookForTests({});
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(copied);
    EXPECT_EQ(scratch.ReadFile("B/precious/s/sub/x.txt"), "PRECIOUS");
    EXPECT_TRUE(Tree(scratch.Path("B/away")).empty());
}

// Its files would go and the folder stay: the move could never be whole.
TEST(FileOperations, AMoveOfAMountedDisksTopToAnotherDiskEmptiesNothing) {
    ScratchFolder scratch;
    const CSmallTmpfs disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    std::ofstream(disk.Path() + "/take.wav") << "take";
    const std::string merged = fs::path(disk.Path()).filename().string();
    fs::create_directories(scratch.Path(merged));
    EXPECT_FALSE(MovePath(Wide(disk.Path()), scratch.WidePath(), false));
    EXPECT_EQ(Tree(disk.Path()), (std::map<std::string, std::string>{{"take.wav", "take"}}));
    EXPECT_TRUE(Tree(scratch.Path(merged)).empty());
}

// A save renames a new file over the name: it is the one checked, or it stays.
TEST(FileOperations, AFileSavedOverASourceNameDuringTheRemovalStays) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/d"));
    fs::create_directories(scratch.Path("T/d"));
    scratch.WriteFile("S/d/x.txt", "X");
    scratch.WriteFile("S/d/y.txt", "Y");
    SetBeforeTakeOutForTests([&](int folder, const std::string& name) {
        if (name != "x.txt")
            return;
        scratch.WriteFile("S/d/saved.tmp", "SAVED");
        renameat(folder, "saved.tmp", folder, "x.txt");
    });
    EXPECT_FALSE(MovePath(scratch.WidePath("S/d"), scratch.WidePath("T"), false));
    SetBeforeTakeOutForTests({});
    EXPECT_EQ(Tree(scratch.Path("S")),
              (std::map<std::string, std::string>{{"d", "<folder>"}, {"d/x.txt", "SAVED"}}));
    EXPECT_EQ(Tree(scratch.Path("T/d")),
              (std::map<std::string, std::string>{{"x.txt", "X"}, {"y.txt", "Y"}}));
}

// Taking one name moves the file's time of change; a rewrite still shows.
TEST(FileOperations, AFolderOfHardLinksMovesWholeUnlessOneIsRewritten) {
    ScratchFolder scratch;
    const CSmallTmpfs disk(1 << 20);
    for (const bool rewrite : {false, true}) {
        for (const bool merge : {true, false}) {
            if (!merge && !disk.Mounted())
                continue;
            SCOPED_TRACE(std::string(merge ? "merge" : "to another disk") +
                         (rewrite ? ", rewritten" : ""));
            const std::string into = merge ? scratch.Path("T") : disk.Path();
            fs::remove_all(scratch.Path("S"));
            fs::remove_all(into + "/d");
            fs::create_directories(scratch.Path("S/d/sub"));
            fs::create_directories(into + "/d");
            scratch.WriteFile("S/d/a.txt", "A");
            fs::create_hard_link(scratch.Path("S/d/a.txt"), scratch.Path("S/d/b.txt"));
            fs::create_hard_link(scratch.Path("S/d/a.txt"), scratch.Path("S/d/sub/c.txt"));
            SetBeforeSourceRemovalForTests([&] {
                if (rewrite)
                    scratch.WriteFile("S/d/b.txt", "Z");
            });
            EXPECT_EQ(MovePath(scratch.WidePath("S/d"), Wide(into), false), !rewrite);
            SetBeforeSourceRemovalForTests({});
            EXPECT_EQ(Tree(into + "/d"),
                      (std::map<std::string, std::string>{{"a.txt", "A"},
                                                          {"b.txt", "A"},
                                                          {"sub", "<folder>"},
                                                          {"sub/c.txt", "A"}}));
            const auto left = rewrite ? std::map<std::string, std::string>{{"d", "<folder>"},
                                                                            {"d/a.txt", "Z"},
                                                                            {"d/b.txt", "Z"},
                                                                            {"d/sub", "<folder>"},
                                                                            {"d/sub/c.txt", "Z"}}
                                      : std::map<std::string, std::string>{};
            EXPECT_EQ(Tree(scratch.Path("S")), left);
        }
    }
}

// "bad\xff.wav" read as UTF-8 with a replacement character would be the other
// file's name.
TEST(FileOperations, ANameThatIsNotUtf8IsAddressedExactly) {
    const std::string raw = "bad\xff.wav";
    const std::string replaced = "bad\xef\xbf\xbd.wav";
    for (const char* call : {"delete", "copy", "move"}) {
        for (const std::string& name : {raw, replaced}) {
            SCOPED_TRACE(std::string(call) + (name == raw ? " of the raw name" : " of U+FFFD"));
            ScratchFolder scratch;
            fs::create_directories(scratch.Path("T"));
            scratch.WriteFile(raw, "raw");
            scratch.WriteFile(replaced, "replaced");
            const std::string other = name == raw ? replaced : raw;
            const std::wstring path = WideName(scratch.Path(name));
            const std::string call_ = call;
            EXPECT_TRUE(call_ == "delete" ? DeletePath(path)
                        : call_ == "copy" ? CopyPath(path, scratch.WidePath("T"), false)
                                          : MovePath(path, scratch.WidePath("T"), false));
            EXPECT_EQ(fs::exists(scratch.Path(name)), call_ == "copy");
            EXPECT_EQ(scratch.ReadFile(other), name == raw ? "replaced" : "raw");
            const auto landed = call_ == "delete"
                                    ? std::map<std::string, std::string>{}
                                    : std::map<std::string, std::string>{
                                          {name, name == raw ? "raw" : "replaced"}};
            EXPECT_EQ(Tree(scratch.Path("T")), landed);
        }
    }
}

// Escaped bytes that spell "ä" are no name of their own, nor is a surrogate.
TEST(FileOperations, APathThatCannotBeRepresentedIsRefused) {
    ScratchFolder scratch;
    scratch.WriteFile("b\xc3\xa4.wav", "a-umlaut");
    const std::wstring folder = scratch.WidePath();
    for (const std::wstring& name : {std::wstring(L"b\xDCC3\xDCA4.wav"), std::wstring(L"b\xD800.wav")}) {
        EXPECT_FALSE(DeletePath(folder + name));
        EXPECT_FALSE(MovePath(folder + L"b\x00E4.wav", folder + name, false));
        EXPECT_FALSE(CopyPath(folder + name, folder + L"copy.wav", false));
    }
    EXPECT_EQ(Tree(scratch.Path()), (std::map<std::string, std::string>{{"b\xc3\xa4.wav", "a-umlaut"}}));
}

// A rename reads nothing inside the folder: every listing would fail here, and
// as another user the folder inside cannot be read at all.
TEST(FileOperations, ARenameNeverReadsTheTree) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/d/sub/locked"));
    scratch.WriteFile("S/d/sub/locked/x.txt", "X");
    SetListingFailsForTests([](int) { return true; });
    const bool renamed = MovePath(scratch.WidePath("S/d"), scratch.WidePath("S/e"), false);
    SetListingFailsForTests({});
    EXPECT_TRUE(renamed);
    EXPECT_EQ(scratch.ReadFile("S/e/sub/locked/x.txt"), "X");

    if (geteuid() != 0)
        GTEST_SKIP() << "cannot act as another user here (needs root)";
    constexpr uid_t kNobody = 65534;
    chmod(scratch.Path().c_str(), 0755);
    for (const char* mine : {"S", "S/e", "S/e/sub"})
        ASSERT_EQ(chown(scratch.Path(mine).c_str(), kNobody, kNobody), 0);
    chmod(scratch.Path("S/e/sub/locked").c_str(), 0700); // root's own
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = setresgid(kNobody, kNobody, kNobody) == 0 &&
                        setresuid(kNobody, kNobody, kNobody) == 0 &&
                        MovePath(scratch.WidePath("S/e"), scratch.WidePath("S/f"), false);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(scratch.ReadFile("S/f/sub/locked/x.txt"), "X");
}
