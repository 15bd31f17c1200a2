// Files and disks that work against the editor: streams no part can process,
// things that are not files, a temp folder that fills up, an edit that throws.
#include "CodecTestUtil.h"
#include "DocumentTestUtil.h"
#include "EditActionTestUtil.h"
#include "engine/actions/ActionFile.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CTaskEffect.h"
#include "engine/codec/CTaskDecodeAudio.h"
#include "engine/codec/ConvertRawPcm.h"
#include "engine/codec/ImportErrors.h"
#include "engine/codec/PlainWavHeader.h"
#include "foundation/CTaskPool.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SmallTmpfs.h"
#include "foundation/TextConvert.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Imports source into working on this thread; the one result it posts.
std::unique_ptr<CStateMessage> Import(const std::wstring& source, const std::wstring& working) {
    // Collects what the task posts; Run works on this thread and Pump delivers the queued
    // messages.
    CRecordingTarget target;
    CTaskDecodeAudio task(target.Handle(), source, working, 800);
    task.Run();
    target.Pump();
    auto results = target.Messages(UM_TASK_RESULT);
    EXPECT_EQ(results.size(), 1u);
    if (results.size() != 1)
        return nullptr;
    // lParam holds a heap CStateMessage; the unique_ptr takes it so the caller frees it.
    return std::unique_ptr<CStateMessage>(reinterpret_cast<CStateMessage*>(results[0].lParam));
}

// 64 frames behind a header that declares rate and channels, as a crafted file may.
void WriteHeaderedWav(const std::wstring& path, int rate, int channels) {
    // 64 frames for the given channel count; the header declares matching data size, but rate and
    // channels may be extreme.
    const std::vector<int16_t> samples = TestSamples(64, channels);
    const std::vector<unsigned char> header =
        MakePlainWavHeader(rate, channels, 0, samples.size() * sizeof(int16_t));
    std::ofstream out(Narrow(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(samples.data()),
              std::streamsize(samples.size() * sizeof(int16_t)));
}

struct FormatCase {
    int rate;
    int channels;
    bool imported;
};

} // namespace

TEST(HostileImport, OnlyStreamsEveryPartCanProcessAreImported) {
    // Accepted rates run from 10 to 768000 Hz and channels up to 8; 9 Hz, 768001 Hz, 9 and 1000
    // channels are refused.
    const FormatCase cases[] = {
        {2000000000, 2, false}, {44100, 1000, false}, {44100, 9, false}, {9, 1, false},
        {768001, 2, false},     {768000, 8, true},    {10, 1, true},     {44100, 2, true}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz x " + std::to_string(c.channels));
        CTempDir dir;
        WriteHeaderedWav(dir / "in.wav", c.rate, c.channels);
        auto record = Import(dir / "in.wav", dir / "w.pcm");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, c.imported ? STATE_DONE : STATE_DECODE_FAILED);
        EXPECT_EQ(record->message, c.imported ? L"" : kImportBeyondLimits);
        // A refused import leaves no working file.
        EXPECT_EQ(std::filesystem::exists(dir.Path() / "w.pcm"), c.imported);
    }
}

TEST(HostileImport, TheConverterRefusesWhatImportRefuses) {
    CTempDir dir;
    WriteRaw(dir / "in.pcm", TestSamples(1000, 2));
    constexpr int kS16 = 1;
    // The same bounds hold on both sides of a conversion: an input rate or channel count beyond
    // them, or 9 output channels, is refused, while 48000 Hz with 8 output channels is accepted.
    EXPECT_FALSE(ConvertRawPcm(dir / "in.pcm", 2000000000, 2, kS16, dir / "out.pcm", 44100, 2, kS16));
    EXPECT_FALSE(ConvertRawPcm(dir / "in.pcm", 44100, 1000, kS16, dir / "out.pcm", 44100, 2, kS16));
    EXPECT_FALSE(ConvertRawPcm(dir / "in.pcm", 44100, 2, kS16, dir / "out.pcm", 44100, 9, kS16));
    EXPECT_TRUE(ConvertRawPcm(dir / "in.pcm", 44100, 2, kS16, dir / "out.pcm", 48000, 8, kS16));
}

TEST(HostileImport, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    CTempDir dir;
    const std::string fifo = Narrow(dir / "pipe.wav");
    // Opening a FIFO for reading waits until some writer opens it, so a plain open of this source
    // would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() / "folder.wav");
    // A directory, a FIFO and an endless character device: none is a regular file.
    for (const std::wstring& source : {dir / "pipe.wav", dir / "folder.wav", std::wstring(L"/dev/zero")}) {
        SCOPED_TRACE(Narrow(source));
        // Runs on another thread so this one can notice a hang instead of hanging too.
        auto import = std::async(std::launch::async, [&] { return Import(source, dir / "w.pcm"); });
        if (!WaitUntil([&] { return import.wait_for(0s) == std::future_status::ready; })) {
            // A writer lets the blocked open go, so the test can end.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            import.wait();
            close(writer);
            FAIL() << "the import blocked";
        }
        auto record = import.get();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, STATE_DECODE_FAILED);
        EXPECT_EQ(record->message, kImportNotAudio);
        // A refused source leaves no working file.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "w.pcm"));
    }
}

TEST(HostileImport, AnImportThatFillsTheTempFolderSaysSo) {
    // A 1 MiB tmpfs; the test is skipped where one cannot be mounted.
    CSmallTmpfs temp(1 << 20);
    if (!temp.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    CTempDir dir;
    // 441000 stereo 16-bit frames are 1764000 bytes of PCM, more than the 1048576-byte tmpfs can
    // hold.
    WriteWav(dir / "long.wav", 44100, 2, 1, 16, TestSamples(44100 * 10, 2)); // 1.7 MB
    WriteWav(dir / "short.wav", 44100, 2, 1, 16, TestSamples(4410, 2));
    const std::wstring working = Utf8ToWide(temp.Path() + "/0.pcm");
    auto full = Import(dir / "long.wav", working);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, STATE_DECODE_FAILED);
    EXPECT_EQ(full->message, kWorkingNoRoom);
    // The partial working file is removed after the failure.
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    // A file that cannot be read on a disk with room says why, and nothing of space.
    std::ofstream(Narrow(dir / "bad.mp3")) << "not audio";
    // The same working path is reused after the full-disk failure, and the error must name the
    // file, not space.
    auto bad = Import(dir / "bad.mp3", working);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, kImportNotAudio);
}

namespace {

// Writes a partial result file and then throws bad_alloc, so the task must catch it, report it and
// clean up.
class ThrowingAction : public IAction {
public:
    int Do() override {
        std::ofstream(std::filesystem::path(resultPath)) << "half";
        throw std::bad_alloc();
    }
};

} // namespace

class HostileEditTest : public EditActionTest {};

TEST_F(HostileEditTest, AnEditThatThrowsFailsWithItsReasonAndThePoolGoesOn) {
    // Both edits run through one pool; the second shows the pool keeps working after the first
    // throws.
    auto action = std::make_shared<ThrowingAction>();
    Prepare(*action, TestSamples(1000, 2), 2, 44100, 0, 999);
    auto volume = std::make_shared<CActionChangeSound>();
    volume->gain = 128;
    Prepare(*volume, TestSamples(1000, 2), 2, 44100, 0, 999);
    // The second edit gets its own result file, apart from the one the throwing edit wrote.
    volume->resultPath = dir / "volume.pcm";
    CTaskPool pool;
    pool.AddTask(L"0", std::make_shared<CTaskEffect>(target.Handle(), 800, action, nullptr));
    pool.AddTask(L"1", std::make_shared<CTaskEffect>(target.Handle(), 800, volume, nullptr));
    // Pump inside the wait, since results are only collected when messages are pumped.
    ASSERT_TRUE(WaitUntil([&] {
        target.Pump();
        return target.Messages(UM_TASK_RESULT).size() >= 2;
    }));
    auto results = target.Messages(UM_TASK_RESULT);
    ASSERT_EQ(results.size(), 2u);
    // A zero lParam means no record was posted for the failed edit.
    EXPECT_EQ(results[0].lParam, 0) << "no result for the edit that threw";
    // bad_alloc becomes this out-of-memory text.
    EXPECT_EQ(action->ErrorText(), L"There is not enough memory to finish the job.");
    EXPECT_FALSE(HasResult());
    ASSERT_NE(results[1].lParam, 0) << "the next edit ran";
    // The record for the successful edit belongs to the test, which frees it.
    delete reinterpret_cast<CStateMessage*>(results[1].lParam);
}

TEST_F(HostileEditTest, AnEditThatFillsTheTempFolderSaysSo) {
    CSmallTmpfs temp(1 << 20);
    if (!temp.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    // Sends the edit's temporary files into the small tmpfs; the path ends in a slash.
    g_strTempFolder = Utf8ToWide(temp.Path()) + L"/";
    auto volume = std::make_shared<CActionChangeSound>();
    volume->gain = 128;
    // 150000 frames at 4 bytes each; a copy of the source plus a full result will not fit in 1
    // MiB.
    Prepare(*volume, TestSamples(150000, 2), 2, 44100, 0, 149999); // 600 kB
    const std::wstring source = Utf8ToWide(temp.Path() + "/src.pcm");
    // The source is copied into the tmpfs so source and result share the small disk.
    std::filesystem::copy_file(Narrow(dir / "src.pcm"), Narrow(source));
    ASSERT_TRUE(volume->before.OpenPcm(source, 44100, 2));
    volume->sourcePath = source;
    volume->resultPath = Utf8ToWide(temp.Path() + "/result.pcm");
    CTaskEffect task(target.Handle(), 800, volume, nullptr);
    // Runs on this thread, so the result is posted before WaitFor.
    task.RunOnCurrentThread();
    ASSERT_TRUE(target.WaitFor(UM_TASK_RESULT));
    EXPECT_EQ(target.Messages(UM_TASK_RESULT)[0].lParam, 0);
    EXPECT_EQ(volume->ErrorText(), kWorkingNoRoom);
    // The partial result is removed from the full tmpfs.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/result.pcm"));
}
