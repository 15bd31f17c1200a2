// Copies and moves that would meet their own source again through a link or
// another mount of it that sits in the target, and moves between two names of
// one file.
#include "BindMount.h"
#include "FileTree.h"
#include "FolderWatch.h"
#include "ScratchFolder.h"
#include "foundation/CFolder.h"
#include "foundation/FileOperations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// S/d is the source; T/d is where it merges.
void MakeSourceAndTarget(const ScratchFolder& scratch) {
    fs::create_directories(scratch.Path("S/d/sub"));
    fs::create_directories(scratch.Path("T/d"));
    // O is a folder outside both source and target, for a link that leads neither into the source
    // nor into the target.
    fs::create_directories(scratch.Path("O"));
    scratch.WriteFile("S/d/x.txt", "X-TOP");
    scratch.WriteFile("S/d/sub/x.txt", "X-SUB");
    scratch.WriteFile("S/d/sub/y.txt", "Y");
}

bool Transfer(bool move, const std::wstring& from, const std::wstring& to) {
    // Lets each case run once as a copy and once as a move with the same arguments.
    return move ? MovePath(from, to, false) : CopyPath(from, to, false);
}

} // namespace

TEST(FileOperations, AMergeNeverEntersItsSourceThroughALinkInTheTarget) {
    struct Case {
        const char* link; // made in the target
        const char* leadsTo;
    };
    // Each link sits in the target and leads back into the source, so following it during the
    // merge would read from or write onto the source.
    for (const Case& c : {Case{"T/d/sub", "S/d/sub"}, // the merge of sub would enter itself
                          Case{"T/d/sub", "S/d"},     // sub's x.txt would land on the source's
                          Case{"T/d", "S/d"}}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.link) + " -> " + c.leadsTo + (move ? ", move" : ", copy"));
            ScratchFolder scratch;
            MakeSourceAndTarget(scratch);
            // T/d/sub does not exist yet, so this removal only matters when the link replaces the
            // empty folder T/d.
            fs::remove(scratch.Path(c.link));
            fs::create_directory_symlink(scratch.Path(c.leadsTo), scratch.Path(c.link));
            // The whole scratch tree is recorded: the transfer must fail before changing either
            // the source or the target.
            const auto before = Tree(scratch.Path());
            // Only S is watched, so a change to the source that is later undone shows here even
            // though the trees still compare equal.
            CFolderWatch watch(scratch.Path("S"));
            ASSERT_TRUE(watch.Ready());
            EXPECT_FALSE(Transfer(move, scratch.WidePath("S/d"), scratch.WidePath("T")));
            EXPECT_FALSE(watch.Changed()) << "the source was touched, even if put back";
            EXPECT_EQ(Tree(scratch.Path()), before);
        }
    }
}

TEST(FileOperations, AMergeGoesThroughALinkThatLeadsElsewhere) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        ScratchFolder scratch;
        MakeSourceAndTarget(scratch);
        // Here T/d/sub leads to O, outside the source, so the merge follows it and sub's files end
        // up in O.
        fs::create_directory_symlink(scratch.Path("O"), scratch.Path("T/d/sub"));
        ASSERT_TRUE(Transfer(move, scratch.WidePath("S/d"), scratch.WidePath("T")));
        EXPECT_EQ(scratch.ReadFile("T/d/x.txt"), "X-TOP");
        EXPECT_EQ(Tree(scratch.Path("O")),
                  (std::map<std::string, std::string>{{"x.txt", "X-SUB"}, {"y.txt", "Y"}}));
        // A move removes the source, while a copy leaves it.
        EXPECT_EQ(fs::exists(scratch.Path("S/d")), !move);
    }
}

TEST(FileOperations, AnotherMountOfTheSourceIsNoWayIntoIt) {
    ScratchFolder scratch;
    MakeSourceAndTarget(scratch);
    fs::create_directories(scratch.Path("sb"));
    CBindMount bind(scratch.Path("S"), scratch.Path("sb")); // unmounted before scratch goes
    if (!bind.Mounted())
        GTEST_SKIP() << CBindMount::kCannotMount;
    // sb shows S under another path, so paths below sb lie inside the source even though they do
    // not start with S.
    const auto before = Tree(scratch.Path("S"));
    CFolderWatch watch(scratch.Path("S"));
    ASSERT_TRUE(watch.Ready());
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"S/d", "sb"},             // merges into itself
                          Case{"S/d", "sb/d/sub"},       // lands inside itself
                          Case{"S", "sb/new/deeper"}}) { // lands in new folders inside itself
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.from) + " to " + c.to + (move ? ", move" : ", copy"));
            EXPECT_FALSE(Transfer(move, scratch.WidePath(c.from), scratch.WidePath(c.to)));
            EXPECT_FALSE(watch.Changed()) << "the source was touched, even if put back";
            EXPECT_EQ(Tree(scratch.Path("S")), before);
        }
    }
}

TEST(FileOperations, ALinkIsNeverWrittenOverWhatItLeadsTo) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/d"));
    fs::create_directories(scratch.Path("T/d"));
    scratch.WriteFile("T/take.wav", "T");
    scratch.WriteFile("T/d/take.wav", "TD");
    // Each source entry is a link to the very file its copy or move would replace in T. A copy
    // would write that file onto itself, and a move would swap it for a link to itself.
    fs::create_symlink(scratch.Path("T/take.wav"), scratch.Path("S/take.wav"));
    fs::create_symlink(scratch.Path("T/d/take.wav"), scratch.Path("S/d/take.wav"));
    const auto before = Tree(scratch.Path());
    for (const char* from : {"S/take.wav", "S/d"}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(from) + (move ? ", move" : ", copy"));
            EXPECT_FALSE(Transfer(move, scratch.WidePath(from), scratch.WidePath("T")));
            EXPECT_EQ(Tree(scratch.Path()), before);
        }
    }
}

TEST(FileOperations, AMoveOntoAnotherNameOfTheSameFileKeepsThatName) {
    // b.wav is another name of a.wav's file, and so is album/a.wav, the name that moving a.wav
    // into album would reach.
    for (const char* to : {"b.wav", "album"}) {
        SCOPED_TRACE(to);
        ScratchFolder scratch;
        fs::create_directories(scratch.Path("album"));
        scratch.WriteFile("a.wav", "a");
        fs::create_hard_link(scratch.Path("a.wav"), scratch.Path("b.wav"));
        fs::create_hard_link(scratch.Path("a.wav"), scratch.Path("album/a.wav"));
        // The target already names the same file, so the move only has to drop the name a.wav.
        ASSERT_TRUE(MovePath(scratch.WidePath("a.wav"), scratch.WidePath(to), false));
        EXPECT_FALSE(fs::exists(scratch.Path("a.wav")));
        EXPECT_EQ(scratch.ReadFile("b.wav"), "a");
        EXPECT_EQ(scratch.ReadFile("album/a.wav"), "a");
        // The three names a.wav, b.wav and album/a.wav become two after the move.
        EXPECT_EQ(fs::hard_link_count(scratch.Path("b.wav")), 2u);
    }
}

// The source's name goes only while it is still a name of that file: a file
// saved over it just before it goes stays.
TEST(FileOperations, AFileSavedOverTheSourceOfAMoveOntoAnotherNameOfItStays) {
    ScratchFolder scratch;
    scratch.WriteFile("a.wav", "a");
    fs::create_hard_link(scratch.Path("a.wav"), scratch.Path("b.wav"));
    // The hook runs just before the source name is taken out. It saves a new file over a.wav, so
    // a.wav no longer names b.wav's file.
    SetBeforeTakeOutForTests([&](int folder, const std::string& name) {
        scratch.WriteFile("saved.tmp", "SAVED");
        renameat(folder, "saved.tmp", folder, name.c_str());
    });
    const bool moved = MovePath(scratch.WidePath("a.wav"), scratch.WidePath("b.wav"), false);
    // The hook is cleared before any check can stop the test, so later tests run without it.
    SetBeforeTakeOutForTests({});
    EXPECT_FALSE(moved);
    EXPECT_EQ(Tree(scratch.Path()),
              (std::map<std::string, std::string>{{"a.wav", "SAVED"}, {"b.wav", "a"}}));
}

TEST(FileOperations, AMoveOntoAFileMountedOverItsTargetChangesNothing) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S"));
    fs::create_directories(scratch.Path("T"));
    scratch.WriteFile("S/x.txt", "X");
    scratch.WriteFile("T/x.txt", "T");
    {
        // T/x.txt now shows S/x.txt's own file, so the target is the source seen through a mount,
        // not a second name of it.
        CBindMount bind(scratch.Path("S/x.txt"), scratch.Path("T/x.txt"));
        if (!bind.Mounted())
            GTEST_SKIP() << CBindMount::kCannotMount;
        EXPECT_FALSE(MovePath(scratch.WidePath("S/x.txt"), scratch.WidePath("T/x.txt"), false));
        EXPECT_FALSE(MovePath(scratch.WidePath("S/x.txt"), scratch.WidePath("T"), false));
    }
    // After the mount is gone, both files still hold their own text.
    EXPECT_EQ(scratch.ReadFile("S/x.txt"), "X");
    EXPECT_EQ(scratch.ReadFile("T/x.txt"), "T");
}

// The copy reads what the named link leads to; the move takes the link.
TEST(FileOperations, ACopyOfALinkToAFolderCopiesTheFolderAndAMoveTakesTheLink) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("S/real"));
    fs::create_directories(scratch.Path("T"));
    fs::create_directories(scratch.Path("U"));
    scratch.WriteFile("S/real/x.txt", "X");
    // A relative link: S/link holds the text "real".
    fs::create_directory_symlink("real", scratch.Path("S/link"));
    EXPECT_TRUE(CopyPath(scratch.WidePath("S/link"), scratch.WidePath("T"), false));
    // The copy is a real folder named link, holding the files the link led to.
    EXPECT_EQ(Tree(scratch.Path("T")),
              (std::map<std::string, std::string>{{"link", "<folder>"}, {"link/x.txt", "X"}}));
    EXPECT_TRUE(MovePath(scratch.WidePath("S/link"), scratch.WidePath("U"), false));
    // The move carries the link itself with its text unchanged, and leaves the real folder in S.
    EXPECT_EQ(fs::read_symlink(scratch.Path("U/link")), "real");
    EXPECT_EQ(Tree(scratch.Path("S")),
              (std::map<std::string, std::string>{{"real", "<folder>"}, {"real/x.txt", "X"}}));
}

// The folder mounted a second time shows the source's own entry: a move there
// would take the only name of the file, however many links it has.
TEST(FileOperations, TheSourcesOwnEntryThroughAnotherMountIsNoOtherName) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("a"));
    fs::create_directories(scratch.Path("mb"));
    scratch.WriteFile("a/f", "F");
    fs::create_hard_link(scratch.Path("a/f"), scratch.Path("a/f2"));
    // mb shows a's entries, so mb/f is a/f's own entry and not its second name f2.
    CBindMount bind(scratch.Path("a"), scratch.Path("mb")); // unmounted before scratch goes
    if (!bind.Mounted())
        GTEST_SKIP() << CBindMount::kCannotMount;
    for (const bool move : {true, false}) {
        // Both the move and the copy must fail, and a/f keeps its content and both of its names.
        EXPECT_FALSE(Transfer(move, scratch.WidePath("a/f"), scratch.WidePath("mb/f")));
        EXPECT_EQ(scratch.ReadFile("a/f"), "F");
        EXPECT_EQ(fs::hard_link_count(scratch.Path("a/f")), 2u);
    }
}
