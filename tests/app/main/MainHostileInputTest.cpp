// The main window against things that are not audio files, full disks and jobs
// that never end: each says why it failed, and the editor goes on or closes.
#include "MainCommandFixture.h"
#include "app/SDlgProgress.h"
#include "engine/actions/ActionFile.h"
#include "engine/actions/CStateMessage.h"
#include "engine/codec/ExportErrors.h"
#include "engine/codec/ImportErrors.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SmallTmpfs.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const SStringW kReadFailed =
    L"Failed to read the file, please contact customer service if you need help";

// Stands for a job blocked in a system call unless it stops when asked; notes
// whether anything of the window was still shown when it was asked.
class WatchedJob : public BlockingTask {
public:
    WatchedJob(CMainDlg& window, bool stops) : m_window(window), m_stops(stops) {}
    void Stop() override {
        shownAtStop =
            m_window.IsWindowVisible() || m_window.GetProgressWindow()->IsWindowVisible();
        if (m_stops)
            release.count_down();
    }
    std::optional<bool> shownAtStop;

private:
    CMainDlg& m_window;
    bool m_stops;
};

CStateMessage* Record(int status, const std::wstring& message) {
    auto* record = new CStateMessage;
    record->status = status;
    record->message = message;
    record->path = L"/out/song_2.mp3";
    return record;
}

} // namespace

class MainHostileInputTest : public MainCommandTest {
protected:
    void TearDown() override {
        CMainDlg::SetShutdownForTests(0ms, nullptr);
        MainCommandTest::TearDown();
    }
    // The window and its progress shown, a file of the job's in the temp
    // folder, and the job running.
    std::shared_ptr<WatchedJob> RunJob(bool stops) {
        main.ShowWindow(true);
        main.ShowProgress(0, true);
        std::ofstream(WideToUtf8(JobFile())) << "frames";
        auto job = std::make_shared<WatchedJob>(main, stops);
        main.History().AddTask(L"job", job);
        job->started.wait();
        return job;
    }
    static std::wstring JobFile() { return GetTempDir() + L"job.pcm"; }
    // Closes the main window as its close button does; the code the process
    // was ended with when a job held it up.
    std::optional<int> Close(std::chrono::milliseconds grace) {
        std::optional<int> ended;
        CMainDlg::SetShutdownForTests(grace, [&](int code) { ended = code; });
        main.SendMessage(WM_CLOSE);
        return ended;
    }
};

TEST_F(MainHostileInputTest, APipeChosenToOpenIsRefusedAtOnceAndTheEditorGoesOn) {
    const std::string pipe = data.Path("pipe.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    files.answer = {Utf8ToWide(pipe)};
    Click(L"btn_addFile1");
    if (!WaitIdle()) {
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); // lets the open go
        WaitIdle();
        close(writer);
        FAIL() << "the import blocked on the pipe";
    }
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], kReadFailed + L"|" + kImportNotAudio + L"|icon_tip");
    ASSERT_TRUE(ImportTestFile());
    EXPECT_FALSE(Close(1s).has_value()) << "nothing held the close up";
    EXPECT_FALSE(IsWindow(main.GetHwnd()));
}

TEST_F(MainHostileInputTest, ClosingHidesTheWindowFirstAndEmptiesTheTempFolderOnceJobsStop) {
    auto job = RunJob(true);
    EXPECT_FALSE(Close(1h).has_value()) << "the job stopped in time";
    EXPECT_EQ(job->shownAtStop, false) << "the window went before the wait";
    EXPECT_FALSE(IsWindow(main.GetHwnd()));
    EXPECT_TRUE(std::filesystem::is_empty(WideToUtf8(GetTempDir())));
}

TEST_F(MainHostileInputTest, ClosingEndsTheProcessWhenAJobCannotStop) {
    auto stuck = RunJob(false);
    EXPECT_EQ(Close(200ms), 0);
    EXPECT_EQ(stuck->shownAtStop, false) << "the window went before the wait";
    EXPECT_FALSE(IsWindow(main.GetHwnd()));
    EXPECT_TRUE(std::filesystem::exists(WideToUtf8(JobFile())))
        << "the job may still write there; the next start sweeps it";
    stuck->release.count_down(); // so that the test can join it
}

TEST_F(MainHostileInputTest, FailuresSayTheEnginesReasonOnTheirSecondLine) {
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_DECODE,
                     reinterpret_cast<LPARAM>(Record(STATE_DECODE_FAILED, kWorkingNoRoom)));
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE,
                     reinterpret_cast<LPARAM>(Record(STATE_EXPORT_FAILED, kExportNoRoom)));
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE,
                     reinterpret_cast<LPARAM>(Record(STATE_CANCELLED, L"Export failed!")));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], kReadFailed + L"|" + kWorkingNoRoom + L"|icon_tip");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].line1, L"Export failed!");
    EXPECT_EQ(boxes[0].line2, kExportNoRoom);
    EXPECT_EQ(boxes[1].line1, L"Export failed!");
    EXPECT_EQ(boxes[1].line2, L"") << "a cancel has nothing to add";
}

TEST_F(MainHostileInputTest, AnExportOntoAFullDiskNamesTheFreeSpaceReason) {
    CSmallTmpfs disk(1 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << CSmallTmpfs::kCannotMount;
    ASSERT_TRUE(ImportTestFile()); // 1.7 MB of samples
    boxAnswer = IDCLOSE;
    ASSERT_TRUE(main.SubmitExport(Utf8ToWide(disk.Path()), L"full", L"wav", 128));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Export failed!");
    EXPECT_EQ(boxes[0].line2, kExportNoRoom);
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
}
