/*
 * Tests four file helpers. ReplaceFileContents must rewrite a file through a link, keep its mode
 * and leave no temp file, even at the longest name. RemoveStaleTempFiles must sweep only this
 * user's plain "<name>.<pid>-<digits>.tmp" files whose process has ended. CopyFileData must copy
 * from a file and from a pipe. RenameWithoutReplacing is checked on FUSE disks that are mounted in
 * SetUp, either ext4 or exFAT depending on the bool parameter, and then reached through one
 * directory descriptor.
 */
#include "platform/files/FileWrite.h"
#include "foundation/CaseBlindDisk.h"
#include "foundation/EndedPid.h"
#include "foundation/FileTree.h"
#include "foundation/FuseExt4Disk.h"
#include "foundation/ScratchFolder.h"
#include "platform/files/FileCopy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(ReplaceFileContents, KeepsPermissionsAndLinksAndLeavesNoTempFile) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("real"));
    scratch.WriteFile("real/config.ini", "old");
    fs::permissions(scratch.Path("real/config.ini"),
                    fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(scratch.Path("real/config.ini"), scratch.Path("link.ini"));

    // The call goes through the link: the link must stay a link, the target gets the text and
    // keeps mode 0600, and "real" must still hold one entry, so no temp file is left beside the
    // target.
    ASSERT_TRUE(ReplaceFileContents(scratch.Path("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(scratch.Path("link.ini")));
    EXPECT_EQ(scratch.ReadFile("real/config.ini"), "new");
    EXPECT_EQ(fs::status(scratch.Path("real/config.ini")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path("real")), {}), 1);

    // A name not yet there is created, and empty contents are allowed.
    ASSERT_TRUE(ReplaceFileContents(scratch.Path("fresh.ini"), ""));
    EXPECT_EQ(scratch.ReadFile("fresh.ini"), "");
    // The parent folder is missing, so the save fails instead of creating folders.
    EXPECT_FALSE(ReplaceFileContents(scratch.Path("missing/config.ini"), "x"));
}

TEST(RemoveStaleTempFiles, RemovesOnlyOwnTempFilesOfItsNameWhoseProcessIsGone) {
    ScratchFolder scratch;
    const std::string gone = std::to_string(EndedPid());
    const std::string live = std::to_string(getpid());
    // Stale cases: names carrying the ended pid with a run of digits as the counter, here 0 and
    // 17.
    const std::vector<std::string> stale = {"settings.ini." + gone + "-0.tmp",
                                            "settings.ini." + gone + "-17.tmp"};
    // Kept cases, one rule each: a live pid, a non-digit counter, no counter, another base name,
    // another suffix, an extra leading character, and the base file itself.
    const std::vector<std::string> kept = {"settings.ini." + live + "-3.tmp",
                                           "settings.ini." + gone + "-x.tmp",
                                           "settings.ini." + gone + ".tmp",
                                           "config.ini." + gone + "-0.tmp",
                                           "settings.ini." + gone + "-0.part",
                                           "xsettings.ini." + gone + "-0.tmp",
                                           "settings.ini"};
    for (const auto& name : stale)
        scratch.WriteFile(name, "x");
    for (const auto& name : kept)
        scratch.WriteFile(name, "x");
    // A folder with a stale name must survive; only plain files are swept.
    fs::create_directories(scratch.Path("settings.ini." + gone + "-5.tmp"));
    // Another user's file of the same naming, where this user may make it another's.
    const std::string others = "settings.ini." + gone + "-9.tmp";
    scratch.WriteFile(others, "x");
    // chown to 65534 succeeds only with privilege. If it fails, the file is still this user's and
    // must be swept, so the later check expects it to exist exactly when madeOthers is true.
    const bool madeOthers = chown(scratch.Path(others).c_str(), 65534, 65534) == 0;
    // Reached through a link, the sweep looks beside the file it names.
    fs::create_symlink(scratch.Path("settings.ini"), scratch.Path("link.ini"));

    // The stale names are built from "settings.ini", not "link.ini". Passing the link therefore
    // shows that the sweep keys on the file the link names.
    RemoveStaleTempFiles(scratch.Path("link.ini"));
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(scratch.Path(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(scratch.Path(name))) << name;
    EXPECT_TRUE(fs::is_directory(scratch.Path("settings.ini." + gone + "-5.tmp")));
    EXPECT_EQ(fs::exists(scratch.Path(others)), madeOthers);
}

TEST(ReplaceFileContents, NameAtTheFileSystemLimitStillSaves) {
    ScratchFolder scratch;
    // 251 + 4 gives a 255-byte name. No longer name can be made by appending, yet the save must
    // succeed and leave one entry in the folder.
    const std::string name = std::string(251, 'n') + ".ini";
    ASSERT_TRUE(ReplaceFileContents(scratch.Path(name), "v"));
    EXPECT_EQ(scratch.ReadFile(name), "v");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), {}), 1);
}

TEST(CopyFileData, CopiesFromFilesAndFromPipesThatNoKernelCopyTakes) {
    ScratchFolder scratch;
    // At 300 KiB the data is larger than a default pipe buffer.
    const std::string bytes(300 * 1024, 'b');
    scratch.WriteFile("source", bytes);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The writer would block once the pipe fills, so it runs on its own thread while CopyFileData
    // reads the other end.
    std::thread feeder([&] {
        WriteAll(pipeEnds[1], bytes.data(), bytes.size());
        // Closing the write end gives end-of-file, which lets the pipe copy finish.
        close(pipeEnds[1]);
    });
    const int fromFile = open(scratch.Path("source").c_str(), O_RDONLY);
    const int toFile = open(scratch.Path("fromFile").c_str(), O_WRONLY | O_CREAT, 0600);
    const int toPipeCopy = open(scratch.Path("fromPipe").c_str(), O_WRONLY | O_CREAT, 0600);
    EXPECT_TRUE(CopyFileData(fromFile, toFile));
    EXPECT_TRUE(CopyFileData(pipeEnds[0], toPipeCopy));
    // Joined only after the copy, because the feeder can finish only while something drains the
    // pipe.
    feeder.join();
    for (int fd : {fromFile, toFile, toPipeCopy, pipeEnds[0]})
        close(fd);
    EXPECT_TRUE(scratch.ReadFile("fromFile") == bytes);
    EXPECT_TRUE(scratch.ReadFile("fromPipe") == bytes);
}

namespace {

// A disk that cannot refuse to replace in a rename (FUSE), held open: one that
// keeps hard links (ext4 through fuse2fs), or one that keeps none (exFAT).
class RenameOnFuseTest : public testing::TestWithParam<bool> {
protected:
    // Makes the mount point, then mounts disk.img there as ext4 when the parameter is true and as
    // exFAT when it is false.
    void SetUp() override {
        fs::create_directories(Path(""));
        if (GetParam())
            m_ext4.emplace(m_scratch.Path("disk.img"), Path(""));
        else
            m_exfat.emplace(m_scratch.Path("disk.img"), Path(""));
        // A disk that fails to mount skips the test with that disk's own message. m_fd then stays
        // -1.
        if (m_ext4 ? !m_ext4->Mounted() : !m_exfat->Mounted())
            GTEST_SKIP() << (m_ext4 ? CFuseExt4Disk::kCannotMount : CCaseBlindDisk::kCannotMount);
        // The mount root is opened as a directory, and every rename resolves its names relative to
        // this descriptor.
        m_fd = open(Path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // An ext4 image carries lost+found, which would spoil the exact tree comparison. On exFAT
        // the name is absent and remove just returns false.
        fs::remove(Path("lost+found"));
    }
    // Closes the descriptor on the mount before either disk object is reset.
    void TearDown() override {
        if (m_fd >= 0)
            close(m_fd);
        m_ext4.reset();
        m_exfat.reset();
    }

    // Every name lives under scratch/disk, the mount point; Path("") is the mount root.
    std::string Path(const std::string& name) const { return m_scratch.Path("disk/" + name); }

    ScratchFolder m_scratch;
    std::optional<CFuseExt4Disk> m_ext4;
    std::optional<CCaseBlindDisk> m_exfat;
    int m_fd = -1;
};

} // namespace

// true selects ext4 and false selects exFAT; the lambda gives each instance a readable name.
INSTANTIATE_TEST_SUITE_P(HardLinksOrNone, RenameOnFuseTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Ext4KeepsHardLinks" : "ExfatKeepsNone";
                         });

// Files and folders, onto a file or a folder that is there and onto a free
// name; nothing else, no placeholder nor second name, is left.
TEST_P(RenameOnFuseTest, NeverReplaces) {
    fs::create_directories(Path("folder"));
    fs::create_directories(Path("takenFolder"));
    std::ofstream(Path("folder/inner")) << "IN";
    std::ofstream(Path("file")) << "NEW";
    std::ofstream(Path("taken")) << "OLD";
    // All four clashes, file or folder onto a taken file or folder, must be refused.
    for (const char* from : {"file", "folder"}) {
        for (const char* to : {"taken", "takenFolder"})
            EXPECT_FALSE(RenameWithoutReplacing(m_fd, from, to)) << from << " onto " << to;
    }
    EXPECT_TRUE(RenameWithoutReplacing(m_fd, "file", "moved"));
    EXPECT_TRUE(RenameWithoutReplacing(m_fd, "folder", "movedFolder"));
    // The exact map shows each source gone, each taken name unchanged, and no leftover entries.
    EXPECT_EQ(Tree(Path("")), (std::map<std::string, std::string>{{"taken", "OLD"},
                                                                  {"takenFolder", "<folder>"},
                                                                  {"moved", "NEW"},
                                                                  {"movedFolder", "<folder>"},
                                                                  {"movedFolder/inner", "IN"}}));
}

// Each round, several calls rename a file of their own to one free name at
// once: one lands and every other file stays where it was.
TEST_P(RenameOnFuseTest, CallsRacingForOneFreeNameLoseNothing) {
    constexpr int kCalls = 6;
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = "take" + std::to_string(round);
        // A spin barrier: each thread counts itself in and waits until all six have arrived, so
        // their renames start together.
        std::atomic<int> ready{0};
        std::atomic<int> landed{0};
        std::vector<std::thread> calls;
        for (int call = 0; call < kCalls; ++call) {
            const std::string own = name + "." + std::to_string(call);
            std::ofstream(Path(own)) << own;
            // own is copied because it changes every iteration; ready, landed and m_fd are shared
            // by reference.
            calls.emplace_back([&, own] {
                for (++ready; ready < kCalls;) {
                }
                if (RenameWithoutReplacing(m_fd, own, name))
                    ++landed;
            });
        }
        for (std::thread& call : calls)
            call.join();
        // Exactly one call may win the free name.
        EXPECT_EQ(landed, 1) << name;
        int left = 0;
        for (int call = 0; call < kCalls; ++call)
            left += fs::exists(Path(name + "." + std::to_string(call)));
        // Each loser's source file must still exist: 6 - 1 = 5 files remain.
        EXPECT_EQ(left, kCalls - 1) << name;
    }
}
