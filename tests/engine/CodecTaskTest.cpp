/*
 * Exercises the decode and encode tasks end to end. Each test builds source files in a temporary
 * folder, runs a task on a CTaskPool or directly on the test thread, and reads back the one
 * UM_TASK_RESULT the task posts to a CRecordingTarget. That result's lParam carries a heap
 * CStateMessage, which the tests take ownership of. Around that, the tests check the progress
 * messages, which working and output files exist afterwards, and what the decoded or encoded audio
 * holds.
 */
#include "CodecTestUtil.h"
#include "engine/codec/CAudioFormat.h"
#include "engine/codec/CTaskDecodeAudio.h"
#include "engine/codec/CTaskEncodeAudio.h"
#include "engine/codec/ExportErrors.h"
#include "foundation/CTaskPool.h"
#include "foundation/FileUtil.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Takes the one UM_TASK_RESULT the target got, with its kind.
std::unique_ptr<CStateMessage> TakeResult(CRecordingTarget& target, WPARAM kind) {
    // When no result arrives, WaitFor returns false and callers get a null record, which their
    // ASSERT_TRUE reports instead of dereferencing.
    if (!target.WaitFor(UM_TASK_RESULT))
        return nullptr;
    auto results = target.Messages(UM_TASK_RESULT);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].wParam, kind);
    // The lParam is the address of a heap record, and wrapping it here makes the test the one that
    // frees it.
    return std::unique_ptr<CStateMessage>(reinterpret_cast<CStateMessage*>(results[0].lParam));
}

void ExpectProgressTo100(const CRecordingTarget& target) {
    // Progress arrives as percentages in lParam. The checks allow repeats but no step backwards,
    // at most 101 messages (one per value from 0 to 100), and require the last to be 100.
    std::vector<LPARAM> percents;
    for (const auto& m : target.Messages(UM_PROGRESS))
        percents.push_back(m.lParam);
    ASSERT_FALSE(percents.empty());
    EXPECT_LE(percents.size(), 101u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
}

// Runs the task on this thread, stopped first when asked, and takes its result.
std::unique_ptr<CStateMessage> RunHere(CCodecTask& task, CRecordingTarget& target, bool stop,
                                       WPARAM kind) {
    // Stop is called before Run, so the cancel request is already set when the task begins
    // working.
    if (stop)
        task.Stop();
    task.Run();
    return TakeResult(target, kind);
}

} // namespace

TEST(TaskDecodeAudio, ImportsOnThePoolAndPostsTheDocument) {
    CTempDir dir;
    // Ten seconds of mono 16-bit PCM at 22050 Hz, so the decoded document must report 220500
    // frames.
    WriteWav(dir / "song.wav", 22050, 1, 1, 16, TestSamples(22050 * 10, 1));
    CRecordingTarget target;
    CTaskPool pool;
    pool.AddTask(L"0", std::make_shared<CTaskDecodeAudio>(target.Handle(), dir / "song.wav",
                                                          dir / "0.pcm", 800));
    auto record = TakeResult(target, TASK_RESULT_DECODE);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, STATE_DONE);
    EXPECT_EQ(record->doc.File().GetFrames(), 22050u * 10);
    EXPECT_EQ(record->doc.File().GetRate(), 22050);
    EXPECT_EQ(record->doc.File().GetChannels(), 1);
    // The file name is recorded without folder or extension, while sourcePath keeps the full path.
    EXPECT_EQ(record->mediaInfo.fileName, L"song");
    EXPECT_EQ(record->mediaInfo.sourcePath, dir / "song.wav");
    EXPECT_TRUE(record->mediaInfo.decoded);
    ExpectProgressTo100(target);
}

TEST(TaskDecodeAudio, FailureAndCancelRemoveTheWorkingFile) {
    CTempDir dir;
    // Plain text under an .mp3 name gives the decoder input it cannot read.
    std::ofstream(Narrow(dir / "bad.mp3")) << "not audio at all";
    WriteWav(dir / "good.wav", 8000, 1, 1, 16, TestSamples(8000, 1));
    struct Case {
        const char* source;
        bool stop;
        int status;
    } cases[] = {{"bad.mp3", false, STATE_DECODE_FAILED}, {"good.wav", true, STATE_CANCELLED}};
    for (const Case& c : cases) {
        CRecordingTarget target;
        CTaskDecodeAudio task(target.Handle(), dir / c.source, dir / "w.pcm", 800);
        auto record = RunHere(task, target, c.stop, TASK_RESULT_DECODE);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, c.status) << c.source;
        EXPECT_FALSE(PathExists(dir / "w.pcm")) << c.source;
        EXPECT_EQ(record->doc.File().GetFrames(), 0u);
    }
}

TEST(TaskDecodeAudio, GoneWindowGetsNothingAndTheRecordIsFreedWithItsWorkingFile) {
    CTempDir dir;
    WriteWav(dir / "good.wav", 8000, 1, 1, 16, TestSamples(8000, 1));
    // The handle is copied while the target lives, and the target is then destroyed, so the task
    // posts to a window that no longer exists.
    HWND gone;
    {
        CRecordingTarget target;
        gone = target.Handle();
    }
    CTaskDecodeAudio task(gone, dir / "good.wav", dir / "w.pcm", 800);
    task.Run(); // LeakSanitizer sees a record that was not freed
    EXPECT_FALSE(PathExists(dir / "w.pcm")) << "nobody will ever show it";
}

TEST(TaskEncodeAudio, ExportsIntoANewFolderAndReplacesAnOldFile) {
    CTempDir dir;
    WriteRaw(dir / "w.pcm", TestSamples(44100 * 5, 2));
    CMediaInfo info;
    // Five seconds of stereo 16-bit at 44100 Hz, matching the raw working file written just above.
    info.SetFormat(44100, 16, 2, 44100 * 5);
    // The first two cases write the same ogg path under folders that do not exist yet, so the
    // second run must replace the file the first one made. Format ids and quality values are
    // passed to the task unchanged.
    struct Case {
        const char* name;
        int formatId;
        int quality;
    } cases[] = {{"out/new/a.ogg", 2, 5 * 64},
                 {"out/new/a.ogg", 2, 10 * 64},
                 {"b.flac", 3, 64},
                 {"c.mp3", 0, 320}};
    for (const Case& c : cases) {
        CRecordingTarget target;
        CTaskPool pool;
        pool.AddTask(L"0", std::make_shared<CTaskEncodeAudio>(target.Handle(), info, dir / "w.pcm",
                                                              dir / c.name, c.formatId, c.quality));
        auto record = TakeResult(target, TASK_RESULT_ENCODE);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, STATE_DONE) << c.name;
        EXPECT_EQ(record->path, dir / c.name);
        // The decoded length is compared with a tolerance of 2304 frames either side of 220500,
        // not exactly.
        EXPECT_NEAR(DecodeAudio(dir / c.name).frames, 44100 * 5, 1152 * 2) << c.name;
        ExpectProgressTo100(target);
    }
}

TEST(TaskEncodeAudio, FailureAndCancelKeepTheOldFile) {
    CTempDir dir;
    WriteRaw(dir / "w.pcm", TestSamples(44100, 2));
    std::ofstream(Narrow(dir / "old.mp3")) << "old";
    // A regular file named "file" makes any output path beneath it impossible to create, which
    // drives the kExportCannotCreate case.
    std::ofstream(Narrow(dir / "file")) << "a file, not a folder";
    CMediaInfo info;
    info.SetFormat(44100, 16, 2, 44100);
    // Each case ends before output is produced, through an absent working file, an output folder
    // that cannot be made, or a stop set before Run. The cancelled case still carries the generic
    // failure text.
    struct Case {
        const char* working;
        const char* output;
        bool stop;
        int status;
        const wchar_t* message;
    } cases[] = {{"missing.pcm", "old.mp3", false, STATE_EXPORT_FAILED, kExportCannotRead},
                 {"w.pcm", "file/sub/x.mp3", false, STATE_EXPORT_FAILED, kExportCannotCreate},
                 {"w.pcm", "old.mp3", true, STATE_CANCELLED, L"Export failed!"}};
    for (const Case& c : cases) {
        CRecordingTarget target;
        CTaskEncodeAudio task(target.Handle(), info, dir / c.working, dir / c.output, 0, 128);
        auto record = RunHere(task, target, c.stop, TASK_RESULT_ENCODE);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->status, c.status) << c.output;
        EXPECT_EQ(record->message, c.message);
        // The folder must hold exactly the three files made above, so no partial output, temporary
        // file or new folder remains, and old.mp3 must keep its original contents.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"file", "old.mp3", "w.pcm"}));
        std::ifstream old(Narrow(dir / "old.mp3"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    }
}

// The document closes (Add Files, Clear) while its export waits in the queue:
// the working file stays until the export has read it, then goes.
TEST(TaskEncodeAudio, HoldsTheDocumentsWorkingFileUntilItHasReadIt) {
    CTempDir dir;
    const std::wstring working = dir / "0.pcm";
    WriteRaw(working, TestSamples(44100, 2));
    CMediaInfo info;
    info.SetFormat(44100, 16, 2, 44100);
    auto doc = std::make_unique<CWaveDoc>();
    ASSERT_TRUE(doc->OpenPcm(working, 44100, 2));
    // After TakeOwnership, the document's file is the one to remove the working file. Hold gives
    // the task a claim that, as the checks below show, keeps the file on disk until the task has
    // run.
    doc->File().TakeOwnership();
    CRecordingTarget target;
    CTaskEncodeAudio task(target.Handle(), info, working, dir / "out.wav",
                          FormatIdFromExtension(dir / "out.wav"), 0, doc->File().Hold());
    // The document is destroyed before the export runs, and the held claim alone must keep the
    // working file in place.
    doc.reset();
    EXPECT_TRUE(PathExists(working));
    auto record = RunHere(task, target, false, TASK_RESULT_ENCODE);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, STATE_DONE);
    EXPECT_EQ(DecodeAudio(dir / "out.wav").frames, 44100);
    // Once the export has read it and released the last claim, the working file is gone.
    EXPECT_FALSE(PathExists(working));
}
