/*
 * Fixture and helpers for the edit-action tests. While a test runs, the fixture points the global
 * temp folder at its own temporary directory and restores the old one afterwards. Prepare writes
 * the source samples, opens them as the action's `before` document and fills the action's
 * selection, paths and target window, so a test then only calls Do. Other helpers read the
 * progress messages sent to the target, cancel an action at its first progress, list stray files,
 * and compare a result's unchanged head and tail with the source.
 */
#include "EditActionTestUtil.h"

#include "foundation/ProgramFolders.h"

#include <thread>

EditActionTest::EditActionTest() : m_oldTemp(g_strTempFolder) {
    // The trailing slash keeps paths built on this folder inside the directory.
    g_strTempFolder = dir.Path().wstring() + L"/";
}

EditActionTest::~EditActionTest() {
    g_strTempFolder = m_oldTemp;
}

void EditActionTest::Prepare(IAction& action, const std::vector<std::int16_t>& samples,
                             int channels, int rate, std::int64_t begin, std::int64_t end) {
    WriteRaw(dir / "src.pcm", samples);
    // On failure ASSERT_TRUE returns from Prepare only; the action is then left partly filled.
    ASSERT_TRUE(action.before.OpenPcm(dir / "src.pcm", rate, channels));
    action.before.SetSelection(begin, end);
    action.sourcePath = dir / "src.pcm";
    action.resultPath = dir / "result.pcm";
    action.window = target.Handle();
    action.begin = begin;
    action.end = end;
}

bool EditActionTest::HasResult() const {
    return std::filesystem::exists(dir.Path() / "result.pcm");
}

// Lists files other than the source, the result and the given inputs, so a test can catch
// temporary files left behind.
std::vector<std::string> EditActionTest::Leftovers(const std::set<std::string>& inputs) const {
    std::vector<std::string> left;
    for (const std::string& name : dir.Entries())
        if (name != "src.pcm" && name != "result.pcm" && !inputs.count(name))
            left.push_back(name);
    return left;
}

std::vector<LPARAM> EditActionTest::Progress() {
    // Pumps the target first so progress messages already posted are recorded.
    target.Pump();
    std::vector<LPARAM> percents;
    for (const RecordedMessage& m : target.Messages(UM_PROGRESS))
        percents.push_back(m.lParam);
    return percents;
}

void EditActionTest::CancelAtFirstProgress(IAction& action) {
    int rc = 0;
    // Do runs on a worker so this thread can wait for the first progress message and cancel while
    // it runs.
    std::thread worker([&] { rc = action.Do(); });
    const bool progressed = target.WaitFor(UM_PROGRESS);
    action.Cancel();
    // The worker must be joined before `rc` is read, since the worker writes it.
    worker.join();
    EXPECT_TRUE(progressed);
    // A cancelled action returns -1 and leaves no result file.
    EXPECT_EQ(rc, -1);
    EXPECT_FALSE(HasResult());
}

std::vector<std::int16_t> Frames(const std::vector<std::int16_t>& samples, int channels,
                                 std::size_t firstFrame, std::size_t frames) {
    // Frame offsets are multiplied by the channel count to give sample offsets.
    const auto from = samples.begin() + static_cast<std::ptrdiff_t>(firstFrame * channels);
    return {from, from + static_cast<std::ptrdiff_t>(frames * channels)};
}

void ExpectHeadAndTail(const std::vector<std::int16_t>& source,
                       const std::vector<std::int16_t>& result, int channels, std::size_t begin,
                       std::size_t tailStart, std::size_t bodyFrames) {
    const std::size_t sourceFrames = source.size() / channels;
    // With a 100-frame source, begin 10, tailStart 30 and bodyFrames 5, the tail has 70 frames and
    // the result must hold 85.
    const std::size_t tailFrames = sourceFrames - tailStart;
    ASSERT_EQ(result.size() / channels, begin + bodyFrames + tailFrames);
    EXPECT_TRUE(Frames(result, channels, 0, begin) == Frames(source, channels, 0, begin))
        << "head differs";
    EXPECT_TRUE(Frames(result, channels, begin + bodyFrames, tailFrames) ==
                Frames(source, channels, tailStart, tailFrames))
        << "tail differs";
}
