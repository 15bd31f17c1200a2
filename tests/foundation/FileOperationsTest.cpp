// Copies and moves onto another file system, where a rename cannot do the work.
#include "foundation/FileOperations.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::wstring Wide(const std::string& path) {
    return std::wstring(path.begin(), path.end()); // test paths are ASCII
}

// A tmpfs of the given size for one test: another file system than the scratch folder's.
class CrossFileSystemTest : public testing::Test {
protected:
    void Mount(std::size_t bytes) {
        m_disk.emplace(bytes);
        if (!m_disk->Mounted())
            GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    }
    std::string Local(const std::string& name) const { return m_scratch.Path(name); }
    std::string Mounted(const std::string& name) const { return m_disk->Path() + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Names in the mounted folder other than those expected: temp files left over.
    std::set<std::string> MountedNames(const std::string& folder = "") const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Mounted(folder)))
            names.insert(entry.path().filename().string());
        return names;
    }

    ScratchFolder m_scratch;
    std::optional<CSmallTmpfs> m_disk;
};

// Watches a file's size from another thread while an operation runs.
class SizeWatch {
public:
    explicit SizeWatch(std::string path) : m_path(std::move(path)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                struct stat info {};
                m_seen.insert(stat(m_path.c_str(), &info) == 0 ? info.st_size : -1);
            }
        });
    }
    std::set<off_t> Stop() {
        m_stop = true;
        m_thread.join();
        return m_seen;
    }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::set<off_t> m_seen; // written by the thread until Stop
    std::thread m_thread;
};

const std::string kOld(1000, 'o');
const std::string kNew(4 * 1024 * 1024, 'n');

} // namespace

TEST_F(CrossFileSystemTest, CopyAndMoveOntoAnotherFileSystemReplaceWholeFilesOnly) {
    Mount(64 << 20);
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        Write(Local("take.wav"), kNew);
        Write(Mounted("take.wav"), kOld);
        SizeWatch watch(Mounted("take.wav"));
        const bool done = move ? MovePath(Wide(Local("take.wav")), Wide(Mounted("")), false)
                               : CopyPath(Wide(Local("take.wav")), Wide(Mounted("take.wav")), false);
        const std::set<off_t> sizes = watch.Stop();
        ASSERT_TRUE(done);
        EXPECT_TRUE(Read(Mounted("take.wav")) == kNew);
        EXPECT_EQ(fs::exists(Local("take.wav")), !move);
        for (off_t size : sizes)
            EXPECT_TRUE(size == off_t(kOld.size()) || size == off_t(kNew.size()))
                << "the target was seen at " << size << " bytes";
        EXPECT_EQ(MountedNames(), std::set<std::string>{"take.wav"});
    }
}

TEST_F(CrossFileSystemTest, FoldersMoveAndMergeAcrossFileSystems) {
    Mount(64 << 20);
    Write(Local("album/a.wav"), "new a");
    Write(Local("album/inner/b.wav"), "new b");
    fs::create_symlink("a.wav", Local("album/link.wav"));
    Write(Mounted("album/a.wav"), "old a");
    Write(Mounted("album/kept.wav"), "kept");
    ASSERT_TRUE(MovePath(Wide(Local("album")), Wide(Mounted("")), false));
    EXPECT_FALSE(fs::exists(Local("album")));
    EXPECT_EQ(Read(Mounted("album/a.wav")), "new a");
    EXPECT_EQ(Read(Mounted("album/inner/b.wav")), "new b");
    EXPECT_EQ(Read(Mounted("album/kept.wav")), "kept");
    EXPECT_EQ(fs::read_symlink(Mounted("album/link.wav")), "a.wav");
    EXPECT_EQ(MountedNames("album"),
              (std::set<std::string>{"a.wav", "inner", "kept.wav", "link.wav"}));
}

TEST_F(CrossFileSystemTest, FullTargetFileSystemLeavesOldTargetsAndSourcesIntact) {
    Mount(256 << 10);
    const std::string big(1024 * 1024, 'n');
    Write(Mounted("take.wav"), kOld);
    Write(Mounted("album/take.wav"), kOld);
    Write(Local("take.wav"), big);
    Write(Local("album/take.wav"), big);
    EXPECT_FALSE(CopyPath(Wide(Local("take.wav")), Wide(Mounted("take.wav")), false));
    EXPECT_FALSE(MovePath(Wide(Local("take.wav")), Wide(Mounted("")), false));
    EXPECT_FALSE(MovePath(Wide(Local("album")), Wide(Mounted("")), false));
    EXPECT_EQ(Read(Mounted("take.wav")), kOld);
    EXPECT_EQ(Read(Mounted("album/take.wav")), kOld);
    EXPECT_EQ(Read(Local("take.wav")), big);
    EXPECT_EQ(Read(Local("album/take.wav")), big);
    EXPECT_EQ(MountedNames(), (std::set<std::string>{"album", "take.wav"}));
    EXPECT_EQ(MountedNames("album"), std::set<std::string>{"take.wav"});
}

TEST_F(CrossFileSystemTest, AFolderThatDoesNotFitLeavesNothingItAddedAndItsSourceWhole) {
    Mount(256 << 10);
    const std::string third(100 * 1024, 't'); // two fit, the third does not
    const std::set<std::string> files{"1.wav", "2.wav", "3.wav"};
    for (const std::string& name : files)
        Write(Local("album/" + name), third);
    struct Case {
        const char* name;
        bool move;
        std::string to;            // in the mounted folder
        std::string existing;      // a file there before, in the target folder
    };
    for (const Case& c : {Case{"move", true, "", ""},
                          Case{"copy", false, "copy", ""},
                          Case{"move under new folders", true, "new/deeper/album", ""},
                          Case{"move into a folder that holds a file", true, "", "album/kept"}}) {
        SCOPED_TRACE(c.name);
        if (!c.existing.empty())
            Write(Mounted(c.existing), "kept");
        const std::wstring to = Wide(Mounted(c.to));
        EXPECT_FALSE(c.move ? MovePath(Wide(Local("album")), to, false)
                            : CopyPath(Wide(Local("album")), to, false));
        for (const std::string& name : files)
            EXPECT_EQ(Read(Local("album/" + name)), third) << name;
        if (c.existing.empty()) {
            EXPECT_EQ(MountedNames(), std::set<std::string>{});
            continue;
        }
        EXPECT_EQ(MountedNames("album"), std::set<std::string>{"kept"});
        fs::remove_all(Mounted("album"));
    }
}

TEST(FileOperations, PipesAndDevicesAreRefusedWithoutWaiting) {
    ScratchFolder scratch;
    ASSERT_EQ(mkfifo(scratch.Path("pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(CopyPath(scratch.WidePath("pipe.wav"), scratch.WidePath("copy.wav"), false));
    EXPECT_FALSE(CopyPath(L"/dev/zero", scratch.WidePath("zero.wav"), false));
    fs::create_directories(scratch.Path("album"));
    ASSERT_EQ(mkfifo(scratch.Path("album/pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(CopyPath(scratch.WidePath("album"), scratch.WidePath("copy"), false));
    EXPECT_FALSE(fs::exists(scratch.Path("copy.wav")));
    EXPECT_FALSE(fs::exists(scratch.Path("zero.wav")));
}
