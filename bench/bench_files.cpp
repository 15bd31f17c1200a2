// The file operations a file manager makes, on a tree of small files, each
// against what does the same outside our code: a copy (cp -a), a delete
// (rm -rf), a move onto another disk named on the command line (mv, and mv
// made as durable with sync -f), and a rename in place, in process against
// rename(2) and as a program against mv. Every run meets a tree made anew and
// written out; a run counts only when its result is right.
// Usage: bench_files [--other-disk DIR] [FILES [FOLDERS [RUNS]]]
//        bench_files --move FROM TO   (one MovePath, as a program of its own)
#include "bench/BenchUtil.h"
#include "foundation/FileOperations.h"
#include "foundation/TextConvert.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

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

// A rename costs microseconds: its rows time this many calls, back and forth
// between two names (an odd count, so the tree ends on the new name).
constexpr int kRenamesInProcess = 10001;
constexpr int kRenamesAsPrograms = 201;

// Moves calls times between a and b, the first and last onto b.
template <class Text, class Move>
bool BackAndForth(int calls, const Text& a, const Text& b, const Move& move) {
    for (int k = 0; k < calls; ++k)
        if (!(k % 2 == 0 ? move(a, b) : move(b, a)))
            return false;
    return true;
}

using Step = std::function<bench::Measure()>;

// Calls in a child, the loop alone timed, so no process start counts.
template <class Text, class Move> Step InProcess(const Text& a, const Text& b, Move move) {
    return [a, b, move] {
        return bench::RunOwnCpuInChild([&] {
            const bench::SpanTimer timer;
            return BackAndForth(kRenamesInProcess, a, b, move) ? timer.Stop() : bench::Span{};
        });
    };
}

// Each call a program started anew, all in one measured child.
Step AsPrograms(const std::vector<std::string>& command, const std::string& a,
                const std::string& b) {
    return [command, a, b] {
        return bench::RunInChild([&] {
            return BackAndForth(kRenamesAsPrograms, a, b, [&](const auto& from, const auto& to) {
                std::vector<std::string> args = command;
                args.insert(args.end(), {from, to});
                return bench::RunProgram(args, true).ok;
            });
        });
    };
}

// Programs run one after the other in one measured child; the step fails at
// the first that fails.
Step Programs(const std::vector<std::vector<std::string>>& commands) {
    return [commands] {
        return bench::RunInChild([&] {
            return std::all_of(commands.begin(), commands.end(),
                               [](const auto& args) { return bench::RunProgram(args, true).ok; });
        });
    };
}

// This program, started again for --move.
std::string SelfPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

// A peer of a row: its name and its measured step.
struct Peer {
    std::string name;
    Step step;
    double goal = 0; // the wall time ours should take at most, in this peer's times; 0: none
};

// One row: our operation on the tree and each peer doing the same, alternated.
struct Row {
    std::string name;
    Step ours;
    std::vector<Peer> peers;
    std::string target = {}; // where the tree lands; empty for a delete
    bool keepsSource = false;
    int calls = 1;            // operations each step makes
    std::string skipped = {}; // why the row cannot run; empty when it can
};

// The disk named for the cross-disk move: a scratch folder on it, or why not.
class OtherDisk {
public:
    OtherDisk(const std::string& dir, const std::string& scratch) {
        struct stat there {};
        struct stat here {};
        if (dir.empty())
            m_why = "no other disk named (--other-disk DIR)";
        else if (stat(dir.c_str(), &there) != 0 || stat(scratch.c_str(), &here) != 0)
            m_why = Failure(dir);
        else if (there.st_dev == here.st_dev)
            m_why = dir + " is on the temp folder's file system";
        else if (m_scratch.emplace("tme-bench-files", dir); !m_scratch->Made())
            m_why = Failure("no scratch folder in " + dir);
    }

    const std::string& Why() const { return m_why; }
    std::string Path(const std::string& name) const {
        return m_scratch && m_scratch->Made() ? m_scratch->Path(name) : std::string();
    }

private:
    std::optional<bench::ScratchDir> m_scratch;
    std::string m_why;
};

class Bench {
public:
    Bench(const Shape& shape, const std::string& otherDisk)
        : m_shape(shape), m_other(otherDisk, m_scratch.Made() ? m_scratch.Path("") : "") {}

    bool Ready() const { return m_scratch.Made(); }
    std::string Tree() const { return m_scratch.Path("tree"); }
    std::string OtherPath() const { return m_other.Path(""); }
    std::string OtherWhy() const { return m_other.Why(); }

    std::vector<Row> Rows() const {
        const std::wstring tree = Utf8ToWide(Tree());
        const std::string copy = m_scratch.Path("copy");
        const std::string moved = m_other.Path("moved");
        const std::string renamed = m_scratch.Path("renamed");
        const auto inChild = [](std::function<bool()> work) {
            return [work] { return bench::RunInChild(work); };
        };
        const auto program = [](std::vector<std::string> args) {
            return [args] { return bench::RunProgram(args, true); };
        };
        const auto movePath = [](const std::wstring& from, const std::wstring& to) {
            return MovePath(from, to, false);
        };
        const auto renameNoReplace = [](const std::string& from, const std::string& to) {
            return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
        };
        return {
            {.name = "copy",
             .ours = inChild([tree, to = Utf8ToWide(copy)] { return CopyPath(tree, to, false); }),
             .peers = {{"cp -a", program({"cp", "-a", "--", Tree(), copy}), 1.5}},
             .target = copy,
             .keepsSource = true},
            {.name = "delete",
             .ours = inChild([tree] { return DeletePath(tree); }),
             .peers = {{"rm -rf", program({"rm", "-rf", "--", Tree()}), 1.2}}},
            {.name = "move to disk",
             .ours = inChild([tree, to = Utf8ToWide(moved)] { return MovePath(tree, to, false); }),
             .peers = {{"mv", program({"mv", "--", Tree(), moved})},
                       {"mv+sync", Programs({{"mv", "--", Tree(), moved}, {"sync", "-f", moved}}),
                        1.1}},
             .target = moved,
             .skipped = m_other.Why()},
            {.name = "rename",
             .ours = InProcess(tree, Utf8ToWide(renamed), movePath),
             .peers = {{"rename(2)", InProcess(Tree(), renamed, renameNoReplace)}},
             .target = renamed,
             .calls = kRenamesInProcess},
            {.name = "rename",
             .ours = AsPrograms({SelfPath(), "--move"}, Tree(), renamed),
             .peers = {{"mv", AsPrograms({"mv", "--"}, Tree(), renamed), 1.1}},
             .target = renamed,
             .calls = kRenamesAsPrograms},
        };
    }

    // Runs ours and each peer in turn from a new tree, best of runs; a step
    // fails when its result is not the tree where it should be.
    std::vector<bench::Measure> Measure(const Row& row, int runs) const {
        std::vector<std::function<bench::Measure()>> steps{[&] { return Run(row, row.ours); }};
        for (const Peer& peer : row.peers)
            steps.push_back([&] { return Run(row, peer.step); });
        return bench::CompareAll(runs, steps);
    }

private:
    bench::Measure Run(const Row& row, const Step& step) const {
        if (!MakeFreshTree(row))
            return {};
        bench::Measure m = step();
        m.ok = m.ok && IsResult(row);
        Remove(row.target);
        return m;
    }

    // Written out, and the target's disk too, so that no run writes back the
    // tree it was given or what an earlier run left there.
    bool MakeFreshTree(const Row& row) const {
        Remove(Tree());
        Remove(row.target);
        return MakeTree(Tree(), m_shape) && SyncDisk(Tree()) &&
               (row.target.empty() || SyncDisk(fs::path(row.target).parent_path()));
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
    OtherDisk m_other;
};

void PrintPeer(const Row& row, const Peer& peer, const bench::Measure& ours,
               const bench::Measure& theirs) {
    bench::PrintRow(row.name + "/" + peer.name, ours, theirs);
    if (!ours.ok || !theirs.ok)
        return;
    if (row.calls > 1)
        std::printf("%-22s %d calls, each: ours %.1f us, %s %.1f us\n", "", row.calls,
                    ours.seconds / row.calls * 1e6, peer.name.c_str(),
                    theirs.seconds / row.calls * 1e6);
    if (peer.goal > 0)
        std::printf("%-22s target within %.1fx %s: %s\n", "", peer.goal, peer.name.c_str(),
                    ours.seconds <= peer.goal * theirs.seconds ? "met" : "missed");
}

// What holds dir ("ext4 on /dev/loop0"), from the mount table; empty when
// it is not found.
std::string DiskOf(const std::string& dir) {
    struct stat st {};
    if (dir.empty() || stat(dir.c_str(), &st) != 0)
        return "";
    const std::string device =
        std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor;
        fields >> id >> parent >> majorMinor;
        const std::size_t dash = line.find(" - ");
        if (majorMinor != device || dash == std::string::npos)
            continue;
        std::istringstream rest(line.substr(dash + 3));
        std::string type, source;
        rest >> type >> source;
        return type + " on " + source;
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--move")
        return MovePath(Utf8ToWide(args[1]), Utf8ToWide(args[2]), false) ? 0 : 1;
    std::string otherDisk;
    if (args.size() >= 2 && args[0] == "--other-disk") {
        otherDisk = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    Shape shape;
    if (args.size() > 0)
        shape.files = std::atoi(args[0].c_str());
    if (args.size() > 1)
        shape.folders = std::atoi(args[1].c_str());
    const int runs = args.size() > 2 ? std::max(1, std::atoi(args[2].c_str())) : 5;
    if (shape.files < 1 || shape.folders < 1 || args.size() > 3) {
        std::fprintf(stderr, "usage: %s [--other-disk DIR] [FILES [FOLDERS [RUNS]]]\n", argv[0]);
        return 2;
    }
    const Bench bench(shape, otherDisk);
    if (!bench.Ready()) {
        std::fprintf(stderr, "cannot make a scratch folder in the temp folder\n");
        return 1;
    }
    std::printf("%d files of %zu bytes in %d folders under %s (%s), made anew and written out "
                "before each run\n",
                shape.files, kFileBytes, shape.folders, bench.Tree().c_str(),
                DiskOf(fs::path(bench.Tree()).parent_path()).c_str());
    if (bench.OtherWhy().empty())
        std::printf("other disk: %s (%s)\n", bench.OtherPath().c_str(),
                    DiskOf(bench.OtherPath()).c_str());
    std::printf("load average %s; each step's child starts with this process's %ld KiB\n",
                bench::LoadAverage().c_str(), bench::PrivateKiB());
    bench::PrintHeader();
    for (const Row& row : bench.Rows()) {
        if (!row.skipped.empty()) {
            for (const Peer& peer : row.peers)
                std::printf("%-22s skipped: %s\n", (row.name + "/" + peer.name).c_str(),
                            row.skipped.c_str());
            continue;
        }
        const std::vector<bench::Measure> best = bench.Measure(row, runs);
        for (std::size_t k = 0; k < row.peers.size(); ++k)
            PrintPeer(row, row.peers[k], best[0], best[k + 1]);
    }
    std::printf("load average %s\n", bench::LoadAverage().c_str());
    return 0;
}
