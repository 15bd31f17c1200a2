// Where an export writes: names at the file system's limit, hidden files that
// killed exports left, a disk that fills up.
#include "CodecTestUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/ExportErrors.h"
#include "foundation/EndedPid.h"
#include "foundation/SmallTmpfs.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CMediaInfo WorkingFile(const std::wstring& path, int seconds) {
    WriteRaw(path, TestSamples(int64_t(44100) * seconds, 2));
    CMediaInfo info;
    info.SetFormat(44100, 16, 2, int64_t(44100) * seconds);
    return info;
}

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The buffer is one byte longer than the length passed and zero-filled, so the name stays
// terminated even when gethostname truncates it.
std::string HostName() {
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    return host;
}

} // namespace

// Both names are 250 bytes (246 + 4 and 2 x 123 + 4), and the multi-byte one must not be cut
// inside a character; afterwards only the output and w.pcm may be in the folder, so no hidden part
// file survives.
TEST(OutputFile, NamesUpToTheFileSystemsLimitExport) {
    CTempDir dir;
    const CMediaInfo info = WorkingFile(dir / "w.pcm", 1);
    // 250 bytes: plain letters, and two-byte characters whose cut must fall between them.
    for (const std::string& name : {Repeat("a", 246) + ".mp3", Repeat("\xc3\xa9", 123) + ".wav"}) {
        ASSERT_EQ(name.size(), 250u);
        const std::string path = dir.Path().string() + "/" + name;
        CAudioCodec codec;
        EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", Utf8ToWide(path), 128), 1)
            << WideToUtf8(codec.LastError());
        std::vector<std::string> expected = {name, "w.pcm"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Entries(), expected);
        fs::remove(path);
    }
}

// A 256-byte name (252 + 4) and a name taken by a directory must each fail with their own error
// text, leaving the folder as it was and the directory empty.
TEST(OutputFile, ANameThatCannotBeTakenFailsBeforeAnythingIsWritten) {
    const struct {
        std::string name;
        const wchar_t* reason;
    } cases[] = {{Repeat("a", 252) + ".mp3", kExportNameTooLong},
                 {"taken.wav", kExportFolderInTheWay}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        const CMediaInfo info = WorkingFile(dir / "w.pcm", 1);
        fs::create_directory(dir.Path() / "taken.wav");
        CAudioCodec codec;
        EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / c.name, 128), 0);
        EXPECT_EQ(codec.LastError(), c.reason);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"taken.wav", "w.pcm"}));
        EXPECT_TRUE(fs::is_empty(dir.Path() / "taken.wav"));
    }
}

// The export goes to out.wav yet removes the .song.mp3 leftover, so the clean-up is not tied to
// the output's name. Each kept file differs from the stale one in a single respect: live pid,
// other host, non-numeric counter, not hidden, an extra suffix, or no name before the host. A
// directory of the stale pattern is kept as well.
TEST(OutputFile, HiddenFilesOfEndedExportsGoAtTheNextExportAndNothingElse) {
    CTempDir dir;
    const CMediaInfo info = WorkingFile(dir / "w.pcm", 1);
    const std::string host = HostName();
    const std::string ended = std::to_string(EndedPid());
    const std::string alive = std::to_string(getpid());
    const std::string stale = ".song.mp3." + host + "-" + ended + "-3.part";
    const std::vector<std::string> kept = {
        ".song.mp3." + host + "-" + alive + "-3.part", // an export in progress
        ".song.mp3.elsewhere-" + ended + "-3.part",    // another machine's
        ".song.mp3." + host + "-" + ended + "-x.part", // not our naming
        "song.mp3." + host + "-" + ended + "-3.part",  // not hidden
        ".song.mp3." + host + "-" + ended + "-3.part.keep",
        "." + host + "-" + ended + "-3.part", // no name before the host
    };
    std::ofstream(dir.Path() / stale) << "left by a killed export";
    for (const std::string& name : kept)
        std::ofstream(dir.Path() / name) << "keep";
    const std::string folder = ".folder." + host + "-" + ended + "-4.part";
    fs::create_directory(dir.Path() / folder);
    CAudioCodec codec;
    ASSERT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", dir / "out.wav", 128), 1);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {folder, "out.wav", "w.pcm"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
}

// The test is skipped where a small tmpfs cannot be mounted; otherwise both formats must fail with
// the no-room text and leave the disk empty, any partial file included.
TEST(OutputFile, AnExportOntoAFullDiskSaysSoAndLeavesNothing) {
    CSmallTmpfs disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    CTempDir dir;
    // 30 s x 44100 frames x 2 channels x 2 bytes = 5,292,000 bytes, and even the M4A at 320 kbit/s
    // needs about 1,200,000 bytes, more than the 1,048,576-byte disk.
    const CMediaInfo info = WorkingFile(dir / "w.pcm", 30); // 5.3 MB
    for (const char* name : {"/out.wav", "/out.m4a"}) {
        CAudioCodec codec;
        EXPECT_EQ(codec.ExportRawPcm(info, dir / "w.pcm", Utf8ToWide(disk.Path() + name), 320), 0)
            << name;
        EXPECT_EQ(codec.LastError(), kExportNoRoom) << name;
        EXPECT_TRUE(fs::is_empty(disk.Path())) << name;
    }
}
