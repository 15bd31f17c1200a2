/*
 * Tests CActionHistory with fake edit actions whose results are ramp files named after their step
 * number, reading what the history posts through TakeResults. CFakeAction chooses whether an edit
 * leaves a shown result, no result, or a stray file, and can spin until its task is stopped so
 * that cancellation and shutdown can be tested. CGateTask occupies the pool's worker so that
 * queued tasks and their names can be seen. The fixture makes Path(0) the imported state, so step
 * N writes Path(N) and undoing every step returns to Path(0).
 */
#include "ActionTestUtil.h"
#include "RampFile.h"
#include "RemoverGate.h"

#include "engine/actions/CActionHistory.h"
#include "engine/actions/CTaskEffect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

namespace {

// What an action leaves: a result, none, or a result file its after state
// does not show (it stays on the source).
enum class Outcome { kResult, kNone, kStray };

// Leaves its outcome; a waiting one first waits to be cancelled.
class CFakeAction : public IAction {
public:
    // With waitForCancel set, Do keeps looping until IsRunning turns false, which is how the tests
    // hold a job open.
    CFakeAction(Outcome outcome, bool waitForCancel) : m_outcome(outcome), m_wait(waitForCancel) {}
    int Do() override {
        // Tells the test that Do has begun, so StopAll can be sent to a running job; a promise can
        // be set only once, so each action object runs Do once.
        started.set_value();
        while (m_wait && IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // kNone fails before any file is written, so no result file exists for that step.
        if (m_outcome == Outcome::kNone)
            return Fail();
        // A cancelled waiting action still gets here and writes its result, which the cancellation
        // test relies on.
        WriteRamp(resultPath, 10);
        if (m_outcome == Outcome::kResult)
            OpenResultAsAfter();
        else
            after = before;
        return 0;
    }

    std::promise<void> started;

private:
    Outcome m_outcome;
    bool m_wait;
};

// Blocks the pool's worker until released.
class CGateTask : public ITask {
public:
    bool Run() override {
        std::unique_lock lock(m_mutex);
        // The predicate form also returns at once when Open ran before Run began waiting.
        m_cv.wait(lock, [this] { return m_open; });
        return false;
    }
    // Stop opens the gate, so StopAll ends a blocked Run instead of waiting on it forever.
    void Stop() override { Open(); }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The imported ramp is longer than any step's result, and it is also the current path
        // before the first edit.
        WriteRamp(Path(0), 1000);
        CMediaInfo imported;
        imported.workingPath = Path(0);
        imported.sampleRate = 44100;
        imported.channels = 2;
        history->SetImportedFile(imported);
        history->SetCurrentPath(Path(0));
    }
    // For example, Path(2) is the folder's "2.pcm".
    std::wstring Path(int step) const { return dir / (std::to_string(step) + ".pcm"); }

    // Each edit reads the history's current path as its source and writes the next numbered file;
    // window 0 sends its result to the recording target.
    std::shared_ptr<CTaskEffect> MakeEdit(Outcome outcome = Outcome::kResult,
                                          bool waitForCancel = false, HWND window = 0) {
        auto action = std::make_shared<CFakeAction>(outcome, waitForCancel);
        action->sourcePath = history->GetCurrentPath();
        action->before.OpenPcm(action->sourcePath, 44100, 2);
        // The number is taken even when the edit later leaves no file, so step numbers are never
        // reused.
        action->resultPath = Path(++m_steps);
        action->window = window ? window : target.Handle();
        // Undone steps are dropped here, before the effect is built, as a new edit requires.
        history->TruncateRedo();
        return std::make_shared<CTaskEffect>(action->window, 800, action, history.get());
    }
    void Edit(Outcome outcome = Outcome::kResult) {
        history->SubmitTask(true, MakeEdit(outcome));
    }
    // The ASSERTs end the helper early when the count is wrong or the record is missing, so the
    // later checks never index into an empty result.
    void ExpectOneResult(WPARAM kind, const std::wstring& path) {
        auto results = TakeResults(target);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, kind);
        ASSERT_TRUE(results[0].record);
        EXPECT_EQ(results[0].record->path, path);
        EXPECT_EQ(results[0].record->status, STATE_DONE);
    }

    CTempDir dir;
    CRecordingTarget target;
    // Held by pointer so a test can destroy the history while a job still runs.
    std::unique_ptr<CActionHistory> history = std::make_unique<CActionHistory>();
    int m_steps = 0;
};

TEST_F(HistoryTest, UndoAndRedoSwitchStatesWithoutTouchingFiles) {
    for (int i = 1; i <= 3; ++i) {
        Edit();
        ExpectOneResult(TASK_RESULT_EDIT, Path(i));
    }
    // Indexes count from 0: three steps leave the index at 2, and -1 is the imported state.
    EXPECT_EQ(history->GetIndex(), 2);
    EXPECT_FALSE(history->Redo());
    for (int i = 2; i >= 0; --i) {
        // Undo walks back from Path(2) through Path(1) to the imported Path(0), posting one UNDO
        // result for each step.
        ASSERT_TRUE(history->Undo());
        ExpectOneResult(TASK_RESULT_UNDO, Path(i));
        EXPECT_EQ(history->GetCurrentPath(), Path(i));
    }
    // At the imported state Undo fails and posts nothing.
    EXPECT_FALSE(history->Undo());
    EXPECT_TRUE(TakeResults(target).empty());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(history->Redo());
        ExpectOneResult(TASK_RESULT_REDO, Path(i));
    }
    EXPECT_FALSE(history->Redo());
    // Undo and redo only switch states, so all four files, imported one included, are still there.
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(FileExists(Path(i)));
}

TEST_F(HistoryTest, ANewEditAfterUndoDiscardsTheUndoneSteps) {
    for (int i = 0; i < 3; ++i)
        Edit();
    // After two undos the current step is 1; the fourth edit writes Path(4) and drops steps 2 and
    // 3, leaving count 2 and index 1.
    history->Undo();
    history->Undo();
    Edit();
    TakeResults(target);
    EXPECT_FALSE(FileExists(Path(2)));
    EXPECT_FALSE(FileExists(Path(3)));
    EXPECT_TRUE(FileExists(Path(4)));
    EXPECT_EQ(history->GetCount(), 2);
    EXPECT_EQ(history->GetIndex(), 1);
    EXPECT_FALSE(history->Redo());
}

TEST_F(HistoryTest, ResetPostsTheImportedStateAndDeletesEveryResult) {
    for (int i = 0; i < 3; ++i)
        Edit();
    TakeResults(target);
    // Reset returns to the imported state with one UNDO result for Path(0), deletes every step's
    // file and empties the list.
    history->Reset();
    ExpectOneResult(TASK_RESULT_UNDO, Path(0));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(FileExists(Path(i)));
    EXPECT_TRUE(FileExists(Path(0)));
    EXPECT_EQ(history->GetIndex(), -1);
    EXPECT_EQ(history->GetCount(), 0);
    EXPECT_EQ(history->GetCurrentPath(), Path(0));
}

TEST_F(HistoryTest, ResetAndClearDeleteTheStepsFilesOnceNoRecordHoldsThemAndNeverTheClip) {
    const std::wstring clip = dir / "copy.pcm";
    WriteRamp(clip, 10);
    const auto expectGone = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            EXPECT_FALSE(FileExists(Path(i))) << i;
            // Each step's ".block" file must go together with its audio file.
            EXPECT_FALSE(FileExists(Path(i) + L".block")) << i;
        }
    };
    for (int i = 0; i < 3; ++i)
        Edit();
    auto shown = TakeResults(target); // their records, with the peaks built for them
    // While the test still holds the earlier records, Reset leaves Path(3) in place.
    history->Reset();
    TakeResults(target);
    EXPECT_TRUE(FileExists(Path(3))) << "a record still holds it";
    // Dropping the last records removes the files at once; the check right after this line sees
    // them gone.
    shown.clear();
    expectGone(1, 3);

    Edit();
    Edit();
    TakeResults(target);
    // Clear deletes steps 4 and 5, whose records were already dropped, and leaves the clip in the
    // same folder alone.
    history->Clear();
    expectGone(4, 5);
    EXPECT_TRUE(FileExists(clip));
}

// A result file the after state does not show is nobody's: it goes at once.
TEST_F(HistoryTest, AnEditWithoutAShownResultReportsNothingChangesNothingAndLeavesNoFile) {
    // One shown edit first, so the checks below can compare against count 1 and current path
    // Path(1).
    Edit();
    TakeResults(target);
    int step = 1;
    for (Outcome outcome : {Outcome::kNone, Outcome::kStray}) {
        Edit(outcome);
        // step follows m_steps: the kNone edit is step 2 and the kStray edit is step 3.
        ++step;
        auto results = TakeResults(target);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].kind, TASK_RESULT_EDIT);
        // The history still posts an EDIT result, but it carries no record.
        EXPECT_FALSE(results[0].record);
        EXPECT_EQ(history->GetCount(), 1);
        EXPECT_EQ(history->GetCurrentPath(), Path(1));
        // kNone never wrote its file, and kStray's unshown file is deleted right away.
        EXPECT_FALSE(FileExists(Path(step)));
    }
}

TEST_F(HistoryTest, AnEditForAClosedWindowLeavesNoStepAndNoFile) {
    CRecordingTarget closed;
    const HWND gone = closed.Handle();
    // Unregistering makes the handle a closed window, so the edit's result has nowhere to go and
    // leaves neither a step nor a file.
    UnregisterMessageTarget(gone);
    history->SubmitTask(true, MakeEdit(Outcome::kResult, false, gone));
    EXPECT_EQ(history->GetCount(), 0);
    EXPECT_FALSE(FileExists(Path(1)));
}

TEST_F(HistoryTest, TaskNamesCountUpAlsoForTasksRunAtOnce) {
    auto gate = std::make_shared<CGateTask>();
    // The gate occupies the worker, and its name is a number that the later tasks count up from.
    history->SubmitTask(false, gate);
    const auto first = history->GetTaskNames();
    ASSERT_EQ(first.size(), 1u);
    const int n = std::stoi(first[0]);
    // The edit submitted to run at once still takes a name, so the next queued gate is named n +
    // 2.
    history->SubmitTask(true, MakeEdit());
    history->SubmitTask(false, std::make_shared<CGateTask>());
    const auto names = history->GetTaskNames();
    EXPECT_NE(std::find(names.begin(), names.end(), std::to_wstring(n + 2)), names.end());
    // StopAll reaches Stop on each gate so the worker can end; taking the results frees the edit's
    // record.
    history->StopAll(true);
    TakeResults(target);
}

TEST_F(HistoryTest, AJobCancelledAfterWritingItsResultIsPushedAsCancelled) {
    auto task = MakeEdit(Outcome::kResult, true);
    auto running = static_cast<CFakeAction&>(*task->Action()).started.get_future();
    history->SubmitTask(false, task);
    // Waiting for started ensures that StopAll stops a Do that is already running.
    running.wait();
    history->StopAll(true);
    auto results = TakeResults(target);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].record);
    // The result written after the stop is kept as a step but marked cancelled.
    EXPECT_EQ(results[0].record->status, STATE_CANCELLED);
    EXPECT_EQ(history->GetCount(), 1);
}

TEST_F(HistoryTest, DestroyingTheHistoryEndsItsJobBeforeTheListGoes) {
    Edit();
    history->SubmitTask(false, MakeEdit(Outcome::kResult, true));
    // Destroying the history stops the spinning job; afterwards neither the finished step's file
    // nor the stopped job's file is left once their records are taken.
    history.reset();
    TakeResults(target);
    EXPECT_FALSE(FileExists(Path(1)));
    EXPECT_FALSE(FileExists(Path(2)));
}

} // namespace

TEST_F(HistoryTest, DroppingUndoneStepsNeverWaitsForTheirFilesToBeFreed) {
    for (int i = 0; i < 3; ++i)
        Edit();
    TakeResults(target);
    history->Undo();
    history->Undo();
    TakeResults(target);
    // The gate holds the remover's worker, so TruncateRedo must return without waiting on it.
    CRemoverGate gate;
    history->TruncateRedo();
    ASSERT_TRUE(gate.WaitUntilHeld());
    // Step 1 stays; the names of the dropped steps 2 and 3 are already gone while their files are
    // still held.
    EXPECT_TRUE(FileExists(Path(1)));
    EXPECT_FALSE(FileExists(Path(2)));
    EXPECT_FALSE(FileExists(Path(3)));
    // Only once the worker has drained are the dropped files no longer held open.
    gate.OpenAndDrain();
    EXPECT_FALSE(IsHeldOpen(Path(2)));
    EXPECT_FALSE(IsHeldOpen(Path(3)));
}
