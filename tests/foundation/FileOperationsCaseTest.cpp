// Copies and moves onto a disk that folds case, where two names of the source
// can be one name of the target.
#include "CaseBlindDisk.h"
#include "FileTree.h"
#include "ScratchFolder.h"
#include "foundation/FileOperations.h"
#include "platform/files/TextRecode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CaseBlindDiskTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_scratch.Path("disk"));
        // The disk lives in an optional so SetUp can skip when it cannot be mounted. TearDown ends
        // it before the fixture's scratch folder goes.
        m_disk.emplace(m_scratch.Path("disk.img"), m_scratch.Path("disk"));
        if (!m_disk->Mounted())
            GTEST_SKIP() << CCaseBlindDisk::kCannotMount;
    }
    void TearDown() override { m_disk.reset(); }

    ScratchFolder m_scratch;
    std::optional<CCaseBlindDisk> m_disk;
};

} // namespace

// A.txt and a.txt fold to one name on the disk. The copy and the move must each fail whole, adding
// nothing beside kept.txt and removing nothing from album.
TEST_F(CaseBlindDiskTest, TwoSpellingsOfOneNameFailWithNothingLostAndNothingAdded) {
    fs::create_directories(m_scratch.Path("album"));
    m_scratch.WriteFile("album/A.txt", "upper");
    m_scratch.WriteFile("album/a.txt", "lower");
    m_scratch.WriteFile("disk/kept.txt", "kept");
    const auto source = Tree(m_scratch.Path("album"));
    const auto disk = Tree(m_scratch.Path("disk"));
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const std::wstring from = m_scratch.WidePath("album"), to = m_scratch.WidePath("disk");
        EXPECT_FALSE(move ? MovePath(from, to, false) : CopyPath(from, to, false));
        EXPECT_EQ(Tree(m_scratch.Path("album")), source);
        EXPECT_EQ(Tree(m_scratch.Path("disk")), disk);
    }
}

// The disk itself says which spellings are one name, for any letter.
TEST_F(CaseBlindDiskTest, AMoveOntoAnotherSpellingRenamesTheFileOrFolder) {
    // The two names in each pair differ only in case, also for ä and Ä outside ASCII. Names
    // without a dot are made as folders holding one.wav, and each file holds its original name as
    // text.
    const std::vector<std::pair<std::string, std::string>> moves = {
        {"take.wav", "Take.wav"}, {"takes", "Takes"}, {"\u00e4.wav", "\u00c4.wav"},
        {"t\u00e4kes", "T\u00e4kes"}};
    for (const auto& [from, to] : moves) {
        if (from.find('.') == std::string::npos) {
            fs::create_directories(m_scratch.Path("disk/" + from));
            m_scratch.WriteFile("disk/" + from + "/one.wav", from);
        } else {
            m_scratch.WriteFile("disk/" + from, from);
        }
    }
    std::map<std::string, std::string> moved;
    for (const auto& [from, to] : moves) {
        // The target is another spelling of the source on the same disk.
        EXPECT_TRUE(MovePath(DecodeFileName(m_scratch.Path("disk/" + from)),
                             DecodeFileName(m_scratch.Path("disk/" + to)), false))
            << from;
        if (from.find('.') == std::string::npos) {
            // The expected tree holds only the new spellings, each with the content written under
            // its old name.
            moved[to] = "<folder>";
            moved[to + "/one.wav"] = from;
        } else {
            moved[to] = from;
        }
    }
    EXPECT_EQ(Tree(m_scratch.Path("disk")), moved);
}

// FUSE numbers each spelling of a folder apart, so only what the check read
// stops a copy from reading what it writes.
TEST_F(CaseBlindDiskTest, ACopyIntoItselfUnderAnotherSpellingWritesNothing) {
    fs::create_directories(m_scratch.Path("disk/Dir/sub"));
    m_scratch.WriteFile("disk/Dir/sub/one.wav", "one");
    const auto disk = Tree(m_scratch.Path("disk"));
    // disk/dir/x lies inside Dir under another spelling, so the copy must fail and the disk must
    // be left as it was.
    EXPECT_FALSE(CopyPath(m_scratch.WidePath("disk/Dir"), m_scratch.WidePath("disk/dir/x"), false));
    EXPECT_EQ(Tree(m_scratch.Path("disk")), disk);
}
