// The file operations a file manager makes, on a tree of small files, each
// against the shell tool doing the same: a copy (cp -a), a delete (rm -rf), a
// move to another file system, a tmpfs mounted for the bench (mv), and a
// rename in place (mv). Every run meets a tree made anew and written out; a
// run counts only when its result is right.
// Usage: bench_files [FILES [FOLDERS [RUNS]]]
#include "bench/BenchUtil.h"
#include "foundation/FileOperations.h"
#include "foundation/TextConvert.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 1024;
// Files whose content a check reads, spread over the tree from first to last.
constexpr int kSampledFiles = 16;

struct Shape {
    int files = 100000;
    int folders = 1000;
};

std::string FolderPath(const std::string& root, int folder) {
    char name[32];
    std::snprintf(name, sizeof name, "/d%05d", folder);
    return root + name;
}

// File i lies in folder i % folders, so that every folder gets its share.
std::string FilePath(const std::string& root, const Shape& shape, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%07d", i);
    return FolderPath(root, i % shape.folders) + name;
}

// Every file's own content, so that a file in another's place shows.
std::string Content(int i) {
    std::string text = "file " + std::to_string(i) + "\n";
    text.resize(kFileBytes, char('a' + i % 26));
    return text;
}

bool WriteNewFile(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
    return fd >= 0 && close(fd) == 0 && ok;
}

bool MakeTree(const std::string& root, const Shape& shape) {
    bool ok = mkdir(root.c_str(), 0755) == 0;
    for (int folder = 0; ok && folder < shape.folders; ++folder)
        ok = mkdir(FolderPath(root, folder).c_str(), 0755) == 0;
    for (int i = 0; ok && i < shape.files; ++i)
        ok = WriteNewFile(FilePath(root, shape, i), Content(i));
    return ok;
}

bool HasContent(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::string read(text.size() + 1, '\0');
    in.read(read.data(), std::streamsize(read.size()));
    return in.gcount() == std::streamsize(text.size()) && read.compare(0, text.size(), text) == 0;
}

// The tree MakeTree makes: as many folders, as many plain files of the right
// size and nothing else, and the sampled files' contents.
bool IsTree(const std::string& root, const Shape& shape) {
    std::error_code ec;
    int files = 0;
    int folders = 0;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_type type = it->symlink_status(ec).type();
        if (type == fs::file_type::directory)
            ++folders;
        else if (type == fs::file_type::regular && it->file_size(ec) == kFileBytes)
            ++files;
        else
            return false;
    }
    if (ec || files != shape.files || folders != shape.folders)
        return false;
    for (int k = 0; k < kSampledFiles; ++k) {
        const int i = int(std::int64_t(shape.files - 1) * k / (kSampledFiles - 1));
        if (!HasContent(FilePath(root, shape, i), Content(i)))
            return false;
    }
    return true;
}

// Writes out everything cached for the file system that holds dir.
bool SyncDisk(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && syncfs(fd) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

std::string Failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A tmpfs mounted on dir in a mount namespace of this process's own, which its
// children share: the mount goes with the process however that ends. Needs
// root; Why says why there is none.
class MemoryDisk {
public:
    explicit MemoryDisk(std::string dir) : m_dir(std::move(dir)) {
        if (unshare(CLONE_NEWNS) != 0)
            m_why = Failure("no mount namespace of its own (needs root)");
        else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            m_why = Failure("the mounts cannot be made private");
        else if (mkdir(m_dir.c_str(), 0700) != 0 ||
                 mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "mode=0700") != 0)
            m_why = Failure("no tmpfs mounted");
        m_mounted = m_why.empty();
    }
    ~MemoryDisk() {
        if (m_mounted)
            umount2(m_dir.c_str(), MNT_DETACH);
    }
    MemoryDisk(const MemoryDisk&) = delete;
    MemoryDisk& operator=(const MemoryDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
    std::string m_why;
    bool m_mounted = false;
};

// One row: our operation on the tree and the peer's command doing the same.
struct Row {
    std::string name;
    std::string peerName;
    std::function<bool()> ours; // run in the measured child
    std::vector<std::string> peer;
    std::string target; // where the tree lands; empty for a delete
    bool keepsSource;
    double goal;         // the wall time ours should take at most, in peer's times
    std::string skipped; // why the row cannot run; empty when it can
};

class Bench {
public:
    explicit Bench(const Shape& shape) : m_shape(shape) {}

    bool Ready() const { return m_scratch.Made(); }
    std::string Tree() const { return m_scratch.Path("tree"); }

    std::vector<Row> Rows() const {
        const std::wstring tree = Utf8ToWide(Tree());
        const std::string copy = m_scratch.Path("copy");
        const std::string moved = m_memory.Path("moved");
        const std::string renamed = m_scratch.Path("renamed");
        const auto move = [tree](const std::string& to) {
            return [tree, to = Utf8ToWide(to)] { return MovePath(tree, to, false); };
        };
        const std::string noMemory = m_memory.Mounted() ? "" : m_memory.Why();
        return {
            {"copy", "cp -a", [tree, to = Utf8ToWide(copy)] { return CopyPath(tree, to, false); },
             {"cp", "-a", "--", Tree(), copy}, copy, true, 1.5, ""},
            {"delete", "rm -rf", [tree] { return DeletePath(tree); },
             {"rm", "-rf", "--", Tree()}, "", false, 1.2, ""},
            {"cross-disk move", "mv", move(moved), {"mv", "--", Tree(), moved}, moved, false, 1.1,
             noMemory},
            {"rename", "mv", move(renamed), {"mv", "--", Tree(), renamed}, renamed, false, 1.1, ""},
        };
    }

    // One run of ours or the peer's from a new tree; it fails when the result
    // is not the tree where it should be.
    bench::Measure Run(const Row& row, bool ours) const {
        if (!MakeFreshTree(row))
            return {};
        bench::Measure m = ours ? bench::RunInChild(row.ours) : bench::RunProgram(row.peer, true);
        m.ok = m.ok && IsResult(row);
        Remove(row.target);
        return m;
    }

private:
    // Written out, so that no run writes back the tree it was given.
    bool MakeFreshTree(const Row& row) const {
        Remove(Tree());
        Remove(row.target);
        return MakeTree(Tree(), m_shape) && SyncDisk(Tree());
    }

    bool IsResult(const Row& row) const {
        std::error_code ec;
        return fs::exists(fs::symlink_status(Tree(), ec)) == row.keepsSource &&
               (row.target.empty() || IsTree(row.target, m_shape));
    }

    static void Remove(const std::string& path) {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }

    Shape m_shape;
    bench::ScratchDir m_scratch{"tme-bench-files"};
    // Unmounted before the folder goes; none without the folder.
    MemoryDisk m_memory{m_scratch.Made() ? m_scratch.Path("memory") : std::string()};
};

void PrintGoal(const Row& row, const std::pair<bench::Measure, bench::Measure>& best) {
    if (!best.first.ok || !best.second.ok)
        return;
    const bool met = best.first.seconds <= row.goal * best.second.seconds;
    std::printf("%-22s target within %.1fx %s: %s\n", "", row.goal, row.peerName.c_str(),
                met ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    Shape shape;
    if (argc > 1)
        shape.files = std::atoi(argv[1]);
    if (argc > 2)
        shape.folders = std::atoi(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (shape.files < 1 || shape.folders < 1) {
        std::fprintf(stderr, "usage: %s [FILES [FOLDERS [RUNS]]]\n", argv[0]);
        return 2;
    }
    const Bench bench(shape);
    if (!bench.Ready()) {
        std::fprintf(stderr, "cannot make a scratch folder in the temp folder\n");
        return 1;
    }
    std::printf("%d files of %zu bytes in %d folders under %s, made anew and written out "
                "before each run\n",
                shape.files, kFileBytes, shape.folders, bench.Tree().c_str());
    std::printf("load average %s; each step's child starts with this process's %ld KiB\n",
                bench::LoadAverage().c_str(), bench::PrivateKiB());
    bench::PrintHeader();
    for (const Row& row : bench.Rows()) {
        const std::string name = row.name + "/" + row.peerName;
        if (!row.skipped.empty()) {
            std::printf("%-22s skipped: %s\n", name.c_str(), row.skipped.c_str());
            continue;
        }
        const auto best = bench::Compare(
            runs, [&] { return bench.Run(row, true); }, [&] { return bench.Run(row, false); });
        bench::PrintRow(name, best.first, best.second);
        PrintGoal(row, best);
    }
    std::printf("load average %s\n", bench::LoadAverage().c_str());
    return 0;
}
