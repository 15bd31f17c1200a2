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

TEST_F(CaseBlindDiskTest, AMoveOntoAnotherSpellingRenamesTheFileOrFolder) {
    m_scratch.WriteFile("disk/take.wav", "take");
    fs::create_directories(m_scratch.Path("disk/takes"));
    m_scratch.WriteFile("disk/takes/one.wav", "one");
    for (const auto& [from, to] : {std::pair{"disk/take.wav", "disk/Take.wav"},
                                   std::pair{"disk/takes", "disk/Takes"}})
        EXPECT_TRUE(MovePath(m_scratch.WidePath(from), m_scratch.WidePath(to), false)) << from;
    EXPECT_EQ(Tree(m_scratch.Path("disk")),
              (std::map<std::string, std::string>{
                  {"Take.wav", "take"}, {"Takes", "<folder>"}, {"Takes/one.wav", "one"}}));
}
