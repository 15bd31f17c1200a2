// Folders and files swapped for links while a copy, a move or a delete walks
// them, files rewritten during a move, mounts below a deleted folder and trees
// deeper than PATH_MAX: the walks look each name up once, in a folder already
// opened. A folder that cannot be listed or opened meanwhile fails the call,
// never passing for an empty one, and what the call made goes again.
#include "FileTree.h"
#include "FolderChain.h"
#include "MountsBelow.h"
#include "ScratchFolder.h"
#include "foundation/CFolder.h"
#include "foundation/FileOperations.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string FolderOf(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// Calls act when the walk is about to enter the folder or open the file at path
// for the nth time (counted from 1), through the walk's seam; 0 only counts.
class COpenWatch {
public:
    COpenWatch(const std::string& path, int nth, std::function<void()> act)
        : m_path(fs::canonical(path).string()) {
        SetEntryOpenHookForTests([this, nth, act](int folder, const std::string& name) {
            if (FolderOf(folder) + "/" + name == m_path && ++m_count == nth)
                act();
        });
    }
    ~COpenWatch() { SetEntryOpenHookForTests({}); }
    COpenWatch(const COpenWatch&) = delete;
    COpenWatch& operator=(const COpenWatch&) = delete;

    int Count() const { return m_count; }

private:
    std::string m_path;
    int m_count = 0;
};

// The nth listing of the folder at path fails (counted from 1), or every one;
// 0 only counts.
class CListingFailure {
public:
    static constexpr int kEvery = -1;

    CListingFailure(const std::string& path, int nth) : m_path(fs::canonical(path).string()) {
        SetListingFailsForTests([this, nth](int folder) {
            return FolderOf(folder) == m_path && (++m_count == nth || nth == kEvery);
        });
    }
    ~CListingFailure() { SetListingFailsForTests({}); }
    CListingFailure(const CListingFailure&) = delete;
    CListingFailure& operator=(const CListingFailure&) = delete;

    int Count() const { return m_count; }

private:
    std::string m_path;
    int m_count = 0;
};

// Once the process may open no more files, until destroyed.
class COutOfDescriptors {
public:
    COutOfDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowestFree);
        const struct rlimit none { rlim_t(lowestFree), m_limit.rlim_max };
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~COutOfDescriptors() { setrlimit(RLIMIT_NOFILE, &m_limit); }
    COutOfDescriptors(const COutOfDescriptors&) = delete;
    COutOfDescriptors& operator=(const COutOfDescriptors&) = delete;

private:
    struct rlimit m_limit {};
};

// S/d is the source, T/d where it merges; O and P lie outside both.
void MakeFolders(const ScratchFolder& scratch) {
    for (const char* folder : {"S/d/sub", "T/d/sub", "O", "P"})
        fs::create_directories(scratch.Path(folder));
    scratch.WriteFile("S/d/x.txt", "X");
    scratch.WriteFile("S/d/sub/y.txt", "Y");
    scratch.WriteFile("T/d/sub/old.txt", "OLD");
    scratch.WriteFile("O/outside.txt", "OUT");
}

// The folder or file moved aside to P and a link to leadsTo put in its place.
void SwapForLink(const ScratchFolder& scratch, const std::string& item,
                 const std::string& leadsTo) {
    fs::rename(scratch.Path(item), scratch.Path("P/aside"));
    fs::create_symlink(scratch.Path(leadsTo), scratch.Path(item));
}

bool Transfer(bool move, const ScratchFolder& scratch) {
    return move ? MovePath(scratch.WidePath("S/d"), scratch.WidePath("T"), false)
                : CopyPath(scratch.WidePath("S/d"), scratch.WidePath("T"), false);
}

} // namespace

// Every moment the walks enter the folder, in the check, the copy and a move's
// removal, is tried in turn.
TEST(FileOperations, AFolderSwappedForALinkDuringTheWalkIsNeverFollowed) {
    struct Case {
        const char* folder;
        const char* leadsTo;
    };
    for (const Case& c : {Case{"T/d/sub", "S/d"}, Case{"T/d/sub", "O"}, Case{"S/d/sub", "O"}}) {
        for (const bool move : {false, true}) {
            int moments = 0;
            {
                ScratchFolder scratch;
                MakeFolders(scratch);
                COpenWatch count(scratch.Path(c.folder), 0, [] {});
                ASSERT_TRUE(Transfer(move, scratch));
                moments = count.Count();
            }
            ASSERT_GE(moments, 2);
            for (int nth = 1; nth <= moments; ++nth) {
                SCOPED_TRACE(std::string(c.folder) + " -> " + c.leadsTo +
                             (move ? ", move" : ", copy") + ", at entry " + std::to_string(nth) +
                             " of " + std::to_string(moments));
                ScratchFolder scratch;
                MakeFolders(scratch);
                const auto outside = Tree(scratch.Path("O"));
                const auto source = Tree(scratch.Path("S"));
                const auto aside = Tree(scratch.Path(c.folder));
                COpenWatch swap(scratch.Path(c.folder), nth,
                                [&] { SwapForLink(scratch, c.folder, c.leadsTo); });
                EXPECT_FALSE(Transfer(move, scratch));
                EXPECT_EQ(Tree(scratch.Path("O")), outside);
                EXPECT_EQ(Tree(scratch.Path("P/aside")), aside);
                if (c.folder[0] == 'T') {
                    EXPECT_EQ(Tree(scratch.Path("S")), source);
                } else {
                    EXPECT_FALSE(
                        fs::exists(fs::symlink_status(scratch.Path("T/d/sub/outside.txt"))));
                }
            }
        }
    }
}

// A file is opened once, by the copy, after the walk read it: swapped for a
// link to a file outside just then, the call fails and what the link leads to
// lands nowhere in the target.
TEST(FileOperations, AFileSwappedForALinkBeforeItIsOpenedIsNeverFollowed) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        ScratchFolder scratch;
        MakeFolders(scratch);
        const auto target = Tree(scratch.Path("T"));
        COpenWatch swap(scratch.Path("S/d/x.txt"), 1,
                        [&] { SwapForLink(scratch, "S/d/x.txt", "O/outside.txt"); });
        EXPECT_FALSE(Transfer(move, scratch));
        EXPECT_EQ(swap.Count(), 1);
        EXPECT_EQ(Tree(scratch.Path("T")), target);
        EXPECT_EQ(Tree(scratch.Path("O")),
                  (std::map<std::string, std::string>{{"outside.txt", "OUT"}}));
        EXPECT_EQ(scratch.ReadFile("P/aside"), "X");
        EXPECT_EQ(scratch.ReadFile("S/d/sub/y.txt"), "Y");
    }
}

TEST(FileOperations, ASourceFolderSwappedForALinkBeforeTheRemovalStays) {
    ScratchFolder scratch;
    MakeFolders(scratch);
    SetBeforeSourceRemovalForTests([&] { SwapForLink(scratch, "S/d/sub", "O"); });
    EXPECT_FALSE(MovePath(scratch.WidePath("S/d"), scratch.WidePath("T"), false));
    SetBeforeSourceRemovalForTests({});
    EXPECT_EQ(Tree(scratch.Path("O")),
              (std::map<std::string, std::string>{{"outside.txt", "OUT"}}));
    EXPECT_EQ(Tree(scratch.Path("P/aside")), (std::map<std::string, std::string>{{"y.txt", "Y"}}));
    EXPECT_EQ(scratch.ReadFile("T/d/sub/y.txt"), "Y");
    EXPECT_FALSE(fs::exists(scratch.Path("S/d/x.txt")));
}

TEST(DeletePath, AFolderSwappedForALinkDuringTheDeleteIsNeverFollowed) {
    ScratchFolder scratch;
    MakeFolders(scratch);
    COpenWatch swap(scratch.Path("S/d/sub"), 1, [&] { SwapForLink(scratch, "S/d/sub", "O"); });
    EXPECT_FALSE(DeletePath(scratch.WidePath("S")));
    EXPECT_EQ(Tree(scratch.Path("O")),
              (std::map<std::string, std::string>{{"outside.txt", "OUT"}}));
    EXPECT_EQ(Tree(scratch.Path("P/aside")), (std::map<std::string, std::string>{{"y.txt", "Y"}}));
}

TEST(DeletePath, StaysOnItsOwnFileSystemAndLeavesMountsBelowIt) {
    ScratchFolder scratch;
    const CMountsBelow mounts(scratch, "del");
    if (!mounts.Mounted())
        GTEST_SKIP() << CMountsBelow::kCannotMount;
    scratch.WriteFile("del/own.txt", "own");

    EXPECT_FALSE(DeletePath(scratch.WidePath("del")));
    EXPECT_FALSE(fs::exists(scratch.Path("del/own.txt")));
    EXPECT_EQ(scratch.ReadFile("del/disk/mounted.txt"), "mounted");
    EXPECT_EQ(scratch.ReadFile("del/bound/kept.txt"), "kept");
    EXPECT_EQ(scratch.ReadFile("elsewhere/kept.txt"), "kept");
}

// The rewrite is repeated until the clock has moved on, so the file's time of
// change differs from the one the move read however coarse the clock.
TEST(FileOperations, AFileRewrittenDuringAMoveWithItsTimePutBackStays) {
    ScratchFolder scratch;
    MakeFolders(scratch);
    struct stat read {};
    ASSERT_EQ(stat(scratch.Path("S/d/x.txt").c_str(), &read), 0);
    SetBeforeSourceRemovalForTests([&] {
        struct stat now {};
        do {
            scratch.WriteFile("S/d/x.txt", "Z");
            const struct timespec times[2] = {read.st_atim, read.st_mtim};
            utimensat(AT_FDCWD, scratch.Path("S/d/x.txt").c_str(), times, 0);
            stat(scratch.Path("S/d/x.txt").c_str(), &now);
        } while (now.st_ctim.tv_sec == read.st_ctim.tv_sec &&
                 now.st_ctim.tv_nsec == read.st_ctim.tv_nsec);
    });
    EXPECT_FALSE(MovePath(scratch.WidePath("S/d"), scratch.WidePath("T"), false));
    SetBeforeSourceRemovalForTests({});
    EXPECT_EQ(scratch.ReadFile("S/d/x.txt"), "Z");
    EXPECT_EQ(scratch.ReadFile("T/d/x.txt"), "X");
    EXPECT_FALSE(fs::exists(scratch.Path("S/d/sub")));
}

namespace {

// A chain of folders whose path is longer than PATH_MAX.
constexpr int kDeepLevels = PATH_MAX / 64 + 8;
const std::string kLevel(60, 'f');
const std::string kWholeDeepTree = std::to_string(kDeepLevels) + " deep";

} // namespace

TEST(FileOperations, TreesDeeperThanPathMaxMoveCopyAndGo) {
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged into an existing folder" : "renamed");
        ScratchFolder scratch;
        ASSERT_TRUE(MakeFolderChain(scratch.Path("S/deep"), kLevel, kDeepLevels));
        if (merge)
            fs::create_directories(scratch.Path("T/deep"));
        fs::create_directories(scratch.Path("T"));
        ASSERT_TRUE(MovePath(scratch.WidePath("S/deep"), scratch.WidePath("T"), false));
        EXPECT_EQ(ReadFolderChain(scratch.Path("T/deep"), kLevel), kWholeDeepTree);
        EXPECT_FALSE(fs::exists(scratch.Path("S/deep")));
        ASSERT_TRUE(CopyPath(scratch.WidePath("T/deep"), scratch.WidePath("S"), false));
        EXPECT_EQ(ReadFolderChain(scratch.Path("S/deep"), kLevel), kWholeDeepTree);
        EXPECT_TRUE(DeletePath(scratch.WidePath("T/deep")));
        EXPECT_TRUE(DeletePath(scratch.WidePath("S/deep")));
        EXPECT_FALSE(fs::exists(scratch.Path("T/deep")));
        EXPECT_FALSE(fs::exists(scratch.Path("S/deep")));
    }
}

namespace {

// How often a copy or move of S/d into T lists folder, counted on a fresh tree.
int Listings(const char* folder, bool move) {
    ScratchFolder scratch;
    MakeFolders(scratch);
    const CListingFailure count(scratch.Path(folder), 0);
    EXPECT_TRUE(Transfer(move, scratch));
    return count.Count();
}

} // namespace

// Each listing of the folder, in the check, the copy and a move's removal,
// fails in turn. Until the copy is whole nothing changes; in the removal the
// copy stays, and what the removal could not list stays in the source.
TEST(FileOperations, AFolderThatCannotBeListedFailsTheCallAndChangesNothing) {
    for (const char* folder : {"S/d", "S/d/sub", "T"}) {
        const int beforeRemoval = Listings(folder, false);
        ASSERT_GE(beforeRemoval, 1) << folder;
        for (const bool move : {false, true}) {
            const int listings = Listings(folder, move);
            for (int nth = 1; nth <= listings; ++nth) {
                SCOPED_TRACE(std::string(folder) + (move ? ", move" : ", copy") + ", listing " +
                             std::to_string(nth) + " of " + std::to_string(listings));
                ScratchFolder scratch;
                MakeFolders(scratch);
                const auto source = Tree(scratch.Path("S"));
                const auto target = Tree(scratch.Path("T"));
                const CListingFailure fail(scratch.Path(folder), nth);
                EXPECT_FALSE(Transfer(move, scratch));
                if (nth <= beforeRemoval) {
                    EXPECT_EQ(Tree(scratch.Path("S")), source);
                    EXPECT_EQ(Tree(scratch.Path("T")), target);
                } else {
                    EXPECT_EQ(scratch.ReadFile("T/d/x.txt"), "X");
                    EXPECT_EQ(scratch.ReadFile("T/d/sub/y.txt"), "Y");
                    EXPECT_TRUE(fs::exists(scratch.Path(folder)));
                }
            }
        }
    }
}

// On a disk that tells case apart, "A.txt" is another file or another name of
// this one: a folder that cannot be listed cannot show it is not, so the move
// is no rename to another spelling.
TEST(FileOperations, AMoveToAnotherSpellingInAFolderThatCannotBeListedReplacesNothing) {
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "another name of the file" : "another file");
        ScratchFolder scratch;
        scratch.WriteFile("a.txt", "lower");
        if (hardLink)
            fs::create_hard_link(scratch.Path("a.txt"), scratch.Path("A.txt"));
        else
            scratch.WriteFile("A.txt", "upper");
        const CListingFailure fail(scratch.Path(), CListingFailure::kEvery);
        // A collision takes a free name; the same file is left under both names.
        EXPECT_EQ(MovePath(scratch.WidePath("a.txt"), scratch.WidePath("A.txt"), !hardLink),
                  !hardLink);
        EXPECT_EQ(scratch.ReadFile("A.txt"), hardLink ? "lower" : "upper");
        EXPECT_EQ(fs::exists(scratch.Path("a.txt")), hardLink);
        EXPECT_EQ(fs::exists(scratch.Path("A (2).txt")), !hardLink);
    }
}

// The copy makes T/d and then cannot open it: the folder it made goes again.
TEST(FileOperations, AFolderMadeButNotOpenedIsRemoved) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/d"));
    fs::create_directories(scratch.Path("T"));
    scratch.WriteFile("S/d/x.txt", "X");
    const std::string target = fs::canonical(scratch.Path("T")).string();
    std::optional<COutOfDescriptors> out;
    SetEntryOpenHookForTests([&](int folder, const std::string& name) {
        if (!out && FolderOf(folder) == target && name == "d")
            out.emplace();
    });
    const bool copied = CopyPath(scratch.WidePath("S/d"), scratch.WidePath("T"), false);
    out.reset();
    SetEntryOpenHookForTests({});
    EXPECT_FALSE(copied);
    EXPECT_TRUE(Tree(scratch.Path("T")).empty());
    EXPECT_EQ(scratch.ReadFile("S/d/x.txt"), "X");
}

// The copy makes T/new and T/new/deep above its target; one of them is swapped
// for a link to a folder elsewhere before the copy fails. The take-back finds
// the folders it made only as it made them: what the link leads to stays.
TEST(FileOperations, AMadeFolderSwappedForALinkIsNotTakenBackThroughIt) {
    struct Case {
        const char* made;
        const char* leadsTo;
    };
    for (const Case& c : {Case{"T/new", "victim"}, Case{"T/new/deep", "victim/deep"}}) {
        SCOPED_TRACE(c.made);
        ScratchFolder scratch;
        MakeFolders(scratch);
        fs::create_directories(scratch.Path("victim/deep"));
        const std::string source = fs::canonical(scratch.Path("S/d")).string();
        bool swapped = false;
        SetListingFailsForTests([&](int folder) {
            if (swapped || FolderOf(folder) != source || !fs::exists(scratch.Path("T/new/deep/d")))
                return false;
            SwapForLink(scratch, c.made, c.leadsTo);
            return swapped = true;
        });
        const bool copied =
            CopyPath(scratch.WidePath("S/d"), scratch.WidePath("T/new/deep/d"), false);
        SetListingFailsForTests({});
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(copied);
        EXPECT_EQ(Tree(scratch.Path("victim")),
                  (std::map<std::string, std::string>{{"deep", "<folder>"}}));
    }
}

// A user may take nothing out of a folder without write permission: the copy
// of a read-only folder is opened up again before what it holds is taken
// back. The copy fails on leaving sub, whose source is moved away just then.
TEST(FileOperations, AFailedCopyAsAUserTakesBackWhatItWroteIntoAReadOnlyFolder) {
    if (geteuid() != 0)
        GTEST_SKIP() << "cannot act as another user here (needs root)";
    constexpr uid_t kNobody = 65534;
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/d/sub/ro"));
    fs::create_directories(scratch.Path("T/d"));
    scratch.WriteFile("S/d/sub/ro/x.txt", "X");
    chmod(scratch.Path().c_str(), 0755);
    for (const char* mine : {"S", "S/d", "S/d/sub", "S/d/sub/ro", "S/d/sub/ro/x.txt", "T", "T/d"})
        ASSERT_EQ(chown(scratch.Path(mine).c_str(), kNobody, kNobody), 0);
    chmod(scratch.Path("S/d/sub/ro").c_str(), 0500);
    const pid_t child = fork();
    if (child == 0) {
        const bool user =
            setresgid(kNobody, kNobody, kNobody) == 0 && setresuid(kNobody, kNobody, kNobody) == 0;
        // Entered by the check, by the copy, and left by the copy.
        COpenWatch leave(scratch.Path("S/d/sub"), 3,
                         [&] { fs::rename(scratch.Path("S/d/sub"), scratch.Path("S/d/away")); });
        const bool moved = MovePath(scratch.WidePath("S/d"), scratch.WidePath("T"), false);
        _exit(user && leave.Count() == 3 && !moved ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Tree(scratch.Path("T/d")).empty());
    EXPECT_EQ(scratch.ReadFile("S/d/away/ro/x.txt"), "X");
}
