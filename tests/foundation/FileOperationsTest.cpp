// Copies and moves onto another file system, where a rename cannot do the work.
#include "foundation/FileOperations.h"
#include "FileTree.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A tmpfs of the given size for one test: another file system than the scratch folder's.
class CrossFileSystemTest : public testing::Test {
protected:
    // A throwaway 4096-byte tmpfs tests whether mounting works here. If it does not, every test of
    // the fixture is skipped before m_disk is touched.
    void SetUp() override {
        if (!CSmallTmpfs(4096).Mounted())
            GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    }
    // A fresh disk in place of the last one.
    void Mount(std::size_t bytes) {
        // The old disk is destroyed before the new one is made, so two never exist at once.
        m_disk.reset();
        m_disk.emplace(bytes);
        // A fatal assertion in this helper returns only from Mount, not from the test that called
        // it.
        ASSERT_TRUE(m_disk->Mounted());
    }
    std::string Local(const std::string& name) const { return m_scratch.Path(name); }
    // Mounted("") yields the mount point with a trailing "/", which the tests pass as the folder
    // to land in.
    std::string Mounted(const std::string& name) const { return m_disk->Path() + "/" + name; }
    static void Write(const std::string& path, const std::string& bytes) {
        // Missing parent folders are made first, so a nested file can be written in one call.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Names in the mounted folder other than those expected: temp files left over.
    std::set<std::string> MountedNames(const std::string& folder = "") const {
        std::set<std::string> names;
        // Only the direct entries of folder are listed. Comparing them with an exact set shows any
        // temporary name the operation left behind.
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
        // The thread polls with no pause until Stop. It records -1 whenever stat fails, so a
        // moment with no file at the path fails the size check as well.
        m_thread = std::thread([this] {
            while (!m_stop) {
                struct stat info {};
                m_seen.insert(stat(m_path.c_str(), &info) == 0 ? info.st_size : -1);
            }
        });
    }
    // Stop must run before destruction, since destroying a joinable std::thread calls
    // std::terminate. m_seen is returned only after join, once the thread no longer writes it.
    std::set<off_t> Stop() {
        m_stop = true;
        m_thread.join();
        return m_seen;
    }

private:
    std::string m_path;
    // Atomic so the polling thread sees the store made by Stop.
    std::atomic<bool> m_stop{false};
    std::set<off_t> m_seen; // written by the thread until Stop
    std::thread m_thread;
};

const std::string kOld(1000, 'o');
// kNew is 4 MiB (4 * 1024 * 1024 bytes), far above kOld's 1000. Any partly written target would
// therefore show a size that matches neither.
const std::string kNew(4 * 1024 * 1024, 'n');

} // namespace

TEST_F(CrossFileSystemTest, CopyAndMoveOntoAnotherFileSystemReplaceWholeFilesOnly) {
    Mount(64 << 20);
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        Write(Local("take.wav"), kNew);
        Write(Mounted("take.wav"), kOld);
        SizeWatch watch(Mounted("take.wav"));
        // The move names the folder to land in, while the copy names the target file itself.
        const bool done = move
                              ? MovePath(Wide(Local("take.wav")), Wide(Mounted("")), false)
                              : CopyPath(Wide(Local("take.wav")), Wide(Mounted("take.wav")), false);
        const std::set<off_t> sizes = watch.Stop();
        ASSERT_TRUE(done);
        EXPECT_TRUE(Read(Mounted("take.wav")) == kNew);
        EXPECT_EQ(fs::exists(Local("take.wav")), !move);
        // Every sampled size must be the old or the new one: the target was replaced whole, never
        // truncated or grown in place.
        for (off_t size : sizes)
            EXPECT_TRUE(size == off_t(kOld.size()) || size == off_t(kNew.size()))
                << "the target was seen at " << size << " bytes";
        // Only take.wav may remain on the disk, with no temporary file beside it.
        EXPECT_EQ(MountedNames(), std::set<std::string>{"take.wav"});
    }
}

// The moved album merges into the one on the disk. a.wav is replaced and kept.wav stays. The link
// arrives as a link that still holds its text "a.wav".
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

// Files written into the source between a move's copy and its removal of the
// source, through the seam that runs there.
class SourceWrites {
public:
    // The hook stays installed for this object's lifetime; the destructor clears it so later calls
    // run no writes.
    explicit SourceWrites(std::function<void()> writes) {
        SetBeforeSourceRemovalForTests(std::move(writes));
    }
    ~SourceWrites() { SetBeforeSourceRemovalForTests({}); }
};

// Between copy and removal, the hook adds late files and appends to busy.wav. The move reports
// failure and removes only what it copied unchanged. busy.wav changed after its copy, so it stays
// in the source.
TEST_F(CrossFileSystemTest, AMoveRemovesFromItsSourceOnlyWhatItCopied) {
    Mount(64 << 20);
    for (const bool otherFileSystem : {false, true}) {
        SCOPED_TRACE(otherFileSystem ? "onto another file system" : "merged on one file system");
        const std::string album = Local("album"), to = otherFileSystem ? Mounted("") : Local("T");
        Write(album + "/a.wav", "a");
        Write(album + "/sub/b.wav", "b");
        Write(album + "/busy.wav", "old");
        fs::create_directories(to + "/album"); // on one file system only a merge copies
        SourceWrites writes([&] {
            Write(album + "/late.wav", "late");
            Write(album + "/sub/late.wav", "late");
            std::ofstream(album + "/busy.wav", std::ios::app) << " and more";
        });

        EXPECT_FALSE(MovePath(Wide(album), Wide(to), false));
        const std::map<std::string, std::string> left = {{"busy.wav", "old and more"},
                                                         {"late.wav", "late"},
                                                         {"sub", "<folder>"},
                                                         {"sub/late.wav", "late"}};
        EXPECT_EQ(Tree(album), left);
        const std::map<std::string, std::string> copied = {
            {"a.wav", "a"}, {"busy.wav", "old"}, {"sub", "<folder>"}, {"sub/b.wav", "b"}};
        EXPECT_EQ(Tree(to + "/album"), copied);
        // Both albums are cleared so the second run starts from the same tree.
        fs::remove_all(album);
        fs::remove_all(to + "/album");
    }
}

TEST_F(CrossFileSystemTest, FullTargetFileSystemLeavesOldTargetsAndSourcesIntact) {
    // 256 KiB (256 << 10 bytes) against a 1 MiB source, so no copy can fit.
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
    // Only the old names remain, with no temporary files beside them.
    EXPECT_EQ(MountedNames(), (std::set<std::string>{"album", "take.wav"}));
    EXPECT_EQ(MountedNames("album"), std::set<std::string>{"take.wav"});
}

TEST_F(CrossFileSystemTest, AFailedCopyOrMoveKeepsWhatWasThereAndRemovesWhatItAdded) {
    const std::string part(48 * 1024, 'p'); // three fit beside what is there, six do not
    // When the source lies on the disk, source KiB are added to the disk's size so that the album
    // fits there.
    const std::size_t disk = 160 << 10, source = 304 << 10;
    struct Case {
        const char* name;
        std::string to;    // below the mount point
        bool sourceOnDisk; // else on the scratch folder's file system
        bool relative = false;
    };
    // Each target reaches T, or new folders, by another spelling. gone does not exist, so
    // "gone/../T" reaches T only when ".." is taken by its text. The "through an existing file"
    // case passes through the file kept.txt.
    for (const Case& c : {Case{"into the folder", "T", false},
                          Case{"through a missing folder and ..", "gone/../T", false},
                          Case{"with a trailing separator", "T/", false},
                          Case{"through a link to the folder", "T-link", false},
                          Case{"written relative", "T", false, true},
                          Case{"under new folders", "fresh/deeper", false},
                          Case{"through an existing file", "gone/../T/album/kept.txt/album", false},
                          Case{"on one file system", "T", true}}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (move ? ", move" : ", copy"));
            Mount(c.sourceOnDisk ? disk + source : disk);
            const std::string album = c.sourceOnDisk ? Mounted("src/album") : Local("album");
            Write(album + "/a.wav", "new a");
            for (const char* name : {"1", "2", "3", "4", "5", "6"})
                Write(album + "/sub/" + name + ".bin", part);
            Write(album + "/new/n.wav", "n");
            Write(Mounted("T/album/a.wav"), "old a");
            Write(Mounted("T/album/kept.txt"), "kept");
            Write(Mounted("T/album/sub/inner.txt"), "inner");
            fs::create_directory_symlink("T", Mounted("T-link"));
            const auto sourceBefore = Tree(album), diskBefore = Tree(m_disk->Path());
            std::string to = Mounted(c.to);
            // The relative case is made from the current folder, so the call must resolve it
            // against that folder.
            if (c.relative)
                to = fs::path(to).lexically_relative(fs::current_path()).string();

            EXPECT_FALSE(move ? MovePath(Wide(album), Wide(to), false)
                              : CopyPath(Wide(album), Wide(to), false));
            EXPECT_EQ(Tree(album), sourceBefore);
            auto diskAfter = Tree(m_disk->Path());
            // Whether the disk filled before or after the same-named file came
            // depends on the listing order; either way that file is whole.
            std::string& replaced = diskAfter["T/album/a.wav"];
            EXPECT_TRUE(replaced == "old a" || replaced == "new a") << replaced;
            // Set back to the old contents so the rest of the disk can be compared exactly.
            replaced = "old a";
            EXPECT_EQ(diskAfter, diskBefore);
            // When the source lies on the disk, the next Mount replaces it; a local source must be
            // removed here.
            fs::remove_all(Local("album"));
        }
    }
}

TEST_F(CrossFileSystemTest, ACollisionOnAFullDiskLeavesNoFreeNameBehind) {
    // A 64 KiB disk, which the filler below fills.
    Mount(64 << 10);
    Write(Mounted("take.wav"), "old");
    Write(Mounted("album/x.wav"), "old");
    Write(Mounted("filler"), std::string(64 << 10, 'f')); // as much as fits
    const std::string bytes(16 << 10, 'n');
    Write(Local("take.wav"), bytes);
    Write(Local("album/x.wav"), bytes);
    // Taken once: every copy and move in the loop must leave both trees as they were, with no free
    // name such as "take (2).wav" left behind.
    const auto disk = Tree(m_disk->Path()), source = Tree(Local(""));
    for (const char* item : {"take.wav", "album"}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(item) + (move ? ", move" : ", copy"));
            const std::wstring from = Wide(Local(item)), to = Wide(Mounted(""));
            EXPECT_FALSE(move ? MovePath(from, to, true) : CopyPath(from, to, true));
            EXPECT_EQ(Tree(m_disk->Path()), disk);
            EXPECT_EQ(Tree(Local("")), source);
        }
    }
}

// No free file entry for a folder, a file or a link, or no writing at all: each
// step of the copy fails in turn, and what it made before goes again.
TEST_F(CrossFileSystemTest, ADiskWithoutFileEntriesOrReadOnlyTakesNothing) {
    const std::string album = Local("album");
    Write(album + "/a.wav", "a");
    Write(album + "/sub/deeper/b.wav", "b");
    fs::create_symlink("deeper/b.wav", album + "/sub/link");
    Write(album + "/z.wav", "z");
    const auto source = Tree(album);
    // A count no loop value reaches, marking the read-only run.
    constexpr unsigned kReadOnly = ~0u;
    for (const unsigned freeEntries : {kReadOnly, 0u, 1u, 2u, 3u, 4u, 5u}) { // 6 would do
        for (const char* to : {"T", "fresh/deeper"}) {
            for (const bool move : {false, true}) {
                SCOPED_TRACE((freeEntries == kReadOnly ? "read-only"
                                                       : std::to_string(freeEntries) + " free") +
                             std::string(", into ") + to + (move ? ", move" : ", copy"));
                Mount(1 << 20);
                Write(Mounted("T/album/a.wav"), "old a");
                struct statvfs disk {};
                ASSERT_EQ(statvfs(m_disk->Path().c_str(), &disk), 0);
                const bool readOnly = freeEntries == kReadOnly;
                // f_files - f_ffree is the number of entries in use. With 3 in use and freeEntries
                // 2, nr_inodes=5 leaves exactly two for the copy.
                const std::string entries =
                    "nr_inodes=" + std::to_string(disk.f_files - disk.f_ffree + freeEntries);
                // A remount makes the disk read-only, with no options, or sets its new entry
                // count.
                ASSERT_EQ(mount(nullptr, m_disk->Path().c_str(), nullptr,
                                MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                                readOnly ? "" : entries.c_str()),
                          0);
                // Taken after the remount, so the comparison covers only what the copy did.
                const auto before = Tree(m_disk->Path());
                EXPECT_FALSE(move ? MovePath(Wide(album), Wide(Mounted(to)), false)
                                  : CopyPath(Wide(album), Wide(Mounted(to)), false));
                auto after = Tree(m_disk->Path());
                std::string& replaced = after["T/album/a.wav"];
                EXPECT_TRUE(replaced == "old a" || replaced == "a") << replaced;
                replaced = "old a";
                EXPECT_EQ(after, before);
                EXPECT_EQ(Tree(album), source);
            }
        }
    }
}

// Opening a pipe for reading blocks until a writer comes, and /dev/zero never ends. The test
// finishes only if both are refused up front.
TEST(FileOperations, PipesAndDevicesAreRefusedWithoutWaiting) {
    ScratchFolder scratch;
    ASSERT_EQ(mkfifo(scratch.Path("pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(CopyPath(scratch.WidePath("pipe.wav"), scratch.WidePath("copy.wav"), false));
    EXPECT_FALSE(CopyPath(L"/dev/zero", scratch.WidePath("zero.wav"), false));
    fs::create_directories(scratch.Path("album"));
    ASSERT_EQ(mkfifo(scratch.Path("album/pipe.wav").c_str(), 0600), 0);
    // A pipe anywhere inside a folder fails the copy of the whole folder.
    EXPECT_FALSE(CopyPath(scratch.WidePath("album"), scratch.WidePath("copy"), false));
    EXPECT_FALSE(fs::exists(scratch.Path("copy.wav")));
    EXPECT_FALSE(fs::exists(scratch.Path("zero.wav")));
}

TEST(FileOperations, NothingLandsOnItsSourceInsideItOrAboveIt) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path("X/dir/dir/dir"));
    scratch.WriteFile("X/dir/z.txt", "z");
    scratch.WriteFile("X/dir/dir/y.txt", "outer");
    scratch.WriteFile("X/dir/dir/dir/x.txt", "inner");
    fs::create_directory_symlink("X", scratch.Path("L"));
    const auto before = Tree(scratch.Path());
    struct Case {
        const char* from;
        const char* to;
    };
    // Every case is refused, whether the folder is reached directly, through the link L, or by
    // ".." and ".". Among them, "X/dir/dir/../.." reads as X, and "X/dir/.." as X itself.
    for (const Case& c : {Case{"X/dir/dir", "X"}, // lands on X/dir, which holds it
                          Case{"X/dir/dir", "X/dir/dir/../.."}, Case{"X/dir/dir/", "L/"},
                          Case{"L/dir/dir", "X"}, Case{"X/dir", "X/dir"}, // lands inside itself
                          Case{"X/dir", "X/dir/dir/deeper"}, Case{"X/dir/", "L/dir/dir/./"},
                          Case{"X", "X/dir/.."}, Case{"X/dir/z.txt", "X/dir"}, // onto itself
                          Case{"X/dir/z.txt", "L/dir/z.txt"}}) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(c.from) + " to " + c.to + (move ? ", move" : ", copy"));
            const std::wstring from = scratch.WidePath(c.from), to = scratch.WidePath(c.to);
            EXPECT_FALSE(move ? MovePath(from, to, false) : CopyPath(from, to, false));
            // A refused call leaves the whole tree as it was, in both directions.
            EXPECT_EQ(Tree(scratch.Path()), before);
        }
    }
}

TEST(FileOperations, AnItemGoesUpBesideItsOldParent) {
    ScratchFolder scratch;
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        fs::create_directories(scratch.Path("A/b/c"));
        scratch.WriteFile("A/b/c/f.wav", "f");
        // "A/b/.." reads as A, so c lands as A/c, beside b.
        const std::wstring from = scratch.WidePath("A/b/c"), to = scratch.WidePath("A/b/..");
        ASSERT_TRUE(move ? MovePath(from, to, false) : CopyPath(from, to, false));
        EXPECT_EQ(scratch.ReadFile("A/c/f.wav"), "f");
        EXPECT_EQ(fs::exists(scratch.Path("A/b/c/f.wav")), !move);
        // A is cleared so the move starts from the same tree as the copy.
        fs::remove_all(scratch.Path("A"));
    }
}
