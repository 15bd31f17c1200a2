/*
 * Runs each parameterised edit, a volume change and a tempo change, as a pool task over about two
 * million stereo frames. CPausingWindow pauses the task from its own thread at its third post.
 * StartAndPark builds the action and waits until the pool reports the task paused. One test then
 * resumes it and compares the bytes with an unpaused Do() of the same edit; the other stops it and
 * expects nothing left behind.
 */
#include "ActionTestUtil.h"
#include "EditActionTestUtil.h"
#include "DocumentTestUtil.h"
#include "PausingWindow.h"
#include "engine/actions/CActionChangeSound.h"
#include "engine/actions/CActionSoundTouch.h"
#include "engine/actions/CTaskEffect.h"
#include "foundation/CTaskPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// 2,097,152 frames keep the edit running at its third post and make it post more than four times
// in all, which the resume test checks.
constexpr std::int64_t kFrames = 2 * 1024 * 1024;
constexpr int kPauseAtPost = 3;
const std::wstring kJobName = L"edit";

struct NamedEdit {
    const char* name;
    std::function<std::shared_ptr<IAction>()> make;
};

// Lets gtest show a parameter by its name rather than as raw bytes.
[[maybe_unused]] void PrintTo(const NamedEdit& edit, std::ostream* out) {
    *out << edit.name;
}

std::shared_ptr<IAction> Volume() {
    auto a = std::make_shared<CActionChangeSound>();
    a->gain = 128;
    return a;
}

std::shared_ptr<IAction> Tempo() {
    auto a = std::make_shared<CActionSoundTouch>();
    a->mode = CActionSoundTouch::kTempo;
    a->tempoChange = 25;
    return a;
}

class PausedEditTest : public EditActionTest, public ::testing::WithParamInterface<NamedEdit> {
protected:
    // Starts the edit on the pool and waits until it has parked.
    void StartAndPark() {
        action = GetParam().make();
        Prepare(*action, samples, 2, 44100, 1000, kFrames - 1000);
        action->window = window.Handle();
        auto task = std::make_shared<CTaskEffect>(window.Handle(), 800, action, nullptr);
        ASSERT_TRUE(pool.AddTask(kJobName, task));
        // The task state is a set of flags; only the TASK_PAUSED bit matters here.
        ASSERT_TRUE(WaitUntil([&] { return (pool.GetTaskState(kJobName) & TASK_PAUSED) != 0; }));
        EXPECT_EQ(window.posts, kPauseAtPost);
        EXPECT_TRUE(pool.IsBusy());
        EXPECT_FALSE(HasResult());
    }
    // Waits for the result message and expects exactly one. In the stop test that message carries
    // no record, so this returns null there.
    std::unique_ptr<CStateMessage> TakeResult() {
        EXPECT_TRUE(window.WaitFor(UM_TASK_RESULT));
        auto results = TakeResults(window);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? nullptr : std::move(results[0].record);
    }

    const std::vector<std::int16_t> samples = TestSamples(kFrames, 2);
    CTaskPool pool;
    CPausingWindow window{pool, kJobName, kPauseAtPost};
    std::shared_ptr<IAction> action;
};

} // namespace

TEST_P(PausedEditTest, PausedAndResumedGivesTheSameBytesAsNeverPaused) {
    auto plain = GetParam().make();
    Prepare(*plain, samples, 2, 44100, 1000, kFrames - 1000);
    ASSERT_EQ(plain->Do(), 0);
    // The unpaused result is taken first and its file removed, so the paused run must write
    // result.pcm afresh.
    const auto expected = Result();
    std::filesystem::remove(dir.Path() / "result.pcm");

    StartAndPark();
    ASSERT_TRUE(pool.ResumeTask(kJobName));
    auto result = TakeResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, STATE_DONE);
    EXPECT_TRUE(Result() == expected);
    // More posts after the pause than before it show the job went on past its park point rather
    // than finishing there.
    EXPECT_GT(window.posts, kPauseAtPost + 1);
    // The window's peak file of the new state.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"result.pcm.block"});
}

TEST_P(PausedEditTest, StoppingAPausedEditLeavesNothing) {
    StartAndPark();
    ASSERT_TRUE(pool.StopTask(kJobName));
    EXPECT_FALSE(TakeResult());
    EXPECT_FALSE(HasResult());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
}

// Volume keeps no state between blocks; the tempo change keeps SoundTouch's
// across the pause. (The speed change dithers at random, so no two of its runs
// give the same bytes.)
INSTANTIATE_TEST_SUITE_P(Edits, PausedEditTest,
                         ::testing::Values(NamedEdit{"Volume", Volume}, NamedEdit{"Tempo", Tempo}),
                         [](const auto& info) { return std::string(info.param.name); });
