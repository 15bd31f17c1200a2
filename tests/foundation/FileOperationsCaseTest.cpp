// Copies and moves onto a disk that folds case, where two names of the source
// can be one name of the target.
#include "CaseBlindDisk.h"
#include "FileTree.h"
#include "ScratchFolder.h"
#include "foundation/FileOperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class CaseBlindDiskTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_scratch.Path("disk"));
        m_disk.emplace(m_scratch.Path("disk.img"), m_scratch.Path("disk"));
        if (!m_disk->Mounted())
            GTEST_SKIP() << CCaseBlindDisk::kCannotMount;
    }
    void TearDown() override { m_disk.reset(); }

    ScratchFolder m_scratch;
    std::optional<CCaseBlindDisk> m_disk;
};

} // namespace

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

TEST_F(CaseBlindDiskTest, AMoveOntoAnotherSpellingRenamesTheFile) {
    m_scratch.WriteFile("disk/take.wav", "take");
    ASSERT_TRUE(
        MovePath(m_scratch.WidePath("disk/take.wav"), m_scratch.WidePath("disk/Take.wav"), false));
    EXPECT_EQ(Tree(m_scratch.Path("disk")),
              (std::map<std::string, std::string>{{"Take.wav", "take"}}));
}
