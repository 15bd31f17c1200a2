// What a copy or a move that copies keeps: its copy on every disk it wrote
// before the source goes, and the times, modes, owners and extended attributes
// of what it copied, but no set-ID bit under another owner.
#include "BindMount.h"
#include "CaseBlindDisk.h"
#include "FileTree.h"
#include "LoopDisk.h"
#include "ScratchFolder.h"
#include "foundation/FileOperations.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// An ext4 disk at scratch's "disk", with "S" and "T" beside it on the scratch
// folder's own file system.
class Ext4DiskTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"disk", "S", "T"})
            fs::create_directories(m_scratch.Path(folder));
        m_disk.emplace(CLoopDisk::EKind::Ext4, m_scratch.Path("disk.img"), m_scratch.Path("disk"));
        if (!m_disk->Mounted())
            GTEST_SKIP() << CLoopDisk::kCannotMount;
    }
    void TearDown() override { m_disk.reset(); }

    ScratchFolder m_scratch;
    std::optional<CLoopDisk> m_disk;
};

constexpr uid_t kOtherOwner = 65534;
constexpr time_t kIn2001 = 1000000000;

// An item's owner, mode, access and modification times to the nanosecond
// (a folder's access time is left out: the call's check lists it first), and
// its extended attributes.
std::string Attributes(const fs::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return "missing";
    std::string text = std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " +
                       std::to_string(info.st_mode) + " written " +
                       std::to_string(info.st_mtim.tv_sec) + "." +
                       std::to_string(info.st_mtim.tv_nsec);
    if (!S_ISDIR(info.st_mode))
        text += " read " + std::to_string(info.st_atim.tv_sec) + "." +
                std::to_string(info.st_atim.tv_nsec);
    char value[64] = {};
    const ssize_t length = lgetxattr(path.c_str(), "user.take", value, sizeof value);
    return text + (length >= 0 ? " user.take=" + std::string(value, std::size_t(length)) : "");
}

std::map<std::string, std::string> TreeAttributes(const std::string& root) {
    std::map<std::string, std::string> tree{{".", Attributes(root)}};
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[entry.path().lexically_relative(root).string()] = Attributes(entry.path());
    return tree;
}

// Dated, owned and marked as a folder of 2001 is.
void Age(const std::string& path, mode_t mode, int seconds) {
    const struct timespec times[2] = {{kIn2001 + seconds, 111111111},
                                      {kIn2001 + seconds + 1, 222222222}};
    ASSERT_EQ(lchown(path.c_str(), kOtherOwner, kOtherOwner), 0);
    if (!fs::is_symlink(path)) {
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(setxattr(path.c_str(), "user.take", "7", 1, 0), 0);
    }
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// root/take.wav, root/sub/b.wav and, with a link, root/last -> take.wav; the
// folders dated last, as writing into them moves their time.
void MakeOldTree(const ScratchFolder& scratch, const std::string& root, bool link) {
    fs::create_directories(scratch.Path(root + "/sub"));
    scratch.WriteFile(root + "/take.wav", "take");
    scratch.WriteFile(root + "/sub/b.wav", "b");
    if (link)
        fs::create_symlink("take.wav", scratch.Path(root + "/last"));
    Age(scratch.Path(root + "/take.wav"), 0640, 0);
    Age(scratch.Path(root + "/sub/b.wav"), 0604, 10);
    if (link)
        Age(scratch.Path(root + "/last"), 0, 20);
    Age(scratch.Path(root + "/sub"), 0700, 30);
    Age(scratch.Path(root), 0750, 40);
}

bool Transfer(bool move, const std::string& from, const std::string& to) {
    return move ? MovePath(Wide(from), Wide(to), false) : CopyPath(Wide(from), Wide(to), false);
}

} // namespace

// The image file holds what the disk wrote out: without a flush the new file
// lies only in memory, and a power cut after the source went would lose both.
TEST_F(Ext4DiskTest, AMoveIsOnEveryDiskItWroteBeforeItsSourceGoes) {
    struct Case {
        const char* name;
        std::function<void()> target; // makes T/d, or the disk's own folder
        const char* to;
        const char* marked; // the file below the source that holds the marker
    };
    const auto disk = [this](const std::string& name) { return m_scratch.Path("disk/" + name); };
    std::optional<CBindMount> bound;
    const Case cases[] = {
        {"the target's own disk", [&] {}, "disk", "take.wav"},
        {"a link named as the target",
         [&] {
             fs::create_directories(disk("linked"));
             fs::create_directory_symlink(disk("linked"), m_scratch.Path("T/d"));
         },
         "T", "take.wav"},
        {"a disk mounted on the target's name",
         [&] {
             fs::create_directories(disk("bound"));
             fs::create_directories(m_scratch.Path("T/d"));
             bound.emplace(disk("bound"), m_scratch.Path("T/d"));
         },
         "T", "take.wav"},
        {"a link below the target's top",
         [&] {
             fs::create_directories(disk("sub"));
             fs::create_directories(m_scratch.Path("T/d"));
             fs::create_directory_symlink(disk("sub"), m_scratch.Path("T/d/sub"));
         },
         "T", "sub/take.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string marker = std::string("durable take of ") + c.name;
        bound.reset();
        fs::remove_all(m_scratch.Path("T/d"));
        c.target();
        if (bound && !bound->Mounted())
            GTEST_SKIP() << CBindMount::kCannotMount;
        fs::create_directories(m_scratch.Path("S/d/sub"));
        m_scratch.WriteFile(std::string("S/d/") + c.marked, marker);
        ASSERT_FALSE(m_disk->ImageHolds(marker));
        ASSERT_TRUE(MovePath(m_scratch.WidePath("S/d"), Wide(m_scratch.Path(c.to)), false));
        EXPECT_FALSE(fs::exists(m_scratch.Path("S/d")));
        EXPECT_TRUE(m_disk->ImageHolds(marker));
    }
}

TEST_F(Ext4DiskTest, ACopyAndAMoveToAnotherDiskKeepTimesModesOwnersAndAttributes) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const std::string name = move ? "moved" : "copied";
        MakeOldTree(m_scratch, "S/" + name, true);
        const auto before = TreeAttributes(m_scratch.Path("S/" + name));
        ASSERT_TRUE(Transfer(move, m_scratch.Path("S/" + name), m_scratch.Path("disk")));
        EXPECT_EQ(TreeAttributes(m_scratch.Path("disk/" + name)), before);
        EXPECT_EQ(fs::exists(m_scratch.Path("S/" + name)), !move);
    }
}

// exFAT holds no owner, no mode and no extended attribute, and times to the
// second: what it cannot hold fails nothing.
TEST(FileOperations, ACopyAndAMoveOntoExfatKeepItsTimesAndFailNothing) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("disk"));
    CCaseBlindDisk disk(scratch.Path("disk.img"), scratch.Path("disk"));
    if (!disk.Mounted())
        GTEST_SKIP() << CCaseBlindDisk::kCannotMount;
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const std::string name = move ? "moved" : "copied";
        MakeOldTree(scratch, name, false);
        const auto content = Tree(scratch.Path(name));
        ASSERT_TRUE(Transfer(move, scratch.Path(name), scratch.Path("disk")));
        EXPECT_EQ(Tree(scratch.Path("disk/" + name)), content);
        for (const auto& [item, second] :
             {std::pair<std::string, int>{"", 41}, {"/sub", 31}, {"/take.wav", 1}}) {
            struct stat info {};
            ASSERT_EQ(stat(scratch.Path("disk/" + name + item).c_str(), &info), 0) << item;
            EXPECT_EQ(info.st_mtim.tv_sec, kIn2001 + second) << item;
        }
    }
}

// A user cannot give a copy another owner: the copy is the user's, and a
// set-user-ID or set-group-ID bit would make it run as the user it copied it.
TEST(FileOperations, ACopyThatCannotKeepItsOwnerDropsTheSetIdBits) {
    if (geteuid() != 0)
        GTEST_SKIP() << "cannot act as another user here (needs root)";
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("T"));
    scratch.WriteFile("tool", "#!/bin/sh\n");
    chmod(scratch.Path().c_str(), 0755);
    ASSERT_EQ(chmod(scratch.Path("tool").c_str(), 06755), 0);
    ASSERT_EQ(chown(scratch.Path("T").c_str(), kOtherOwner, kOtherOwner), 0);
    const pid_t child = fork();
    if (child == 0) {
        const bool user = setresgid(kOtherOwner, kOtherOwner, kOtherOwner) == 0 &&
                          setresuid(kOtherOwner, kOtherOwner, kOtherOwner) == 0;
        _exit(user && CopyPath(scratch.WidePath("tool"), scratch.WidePath("T"), false) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat copy {};
    ASSERT_EQ(stat(scratch.Path("T/tool").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_uid, kOtherOwner);
    EXPECT_EQ(copy.st_mode & 07777, 0755u);
}
