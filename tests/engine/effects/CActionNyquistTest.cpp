/*
 * Tests the voice removal action with sources built frame by frame from two functions. Each run
 * goes through a CTaskEffect and is read back with TakeResults, and the error log in the temp
 * folder is kept for failure messages. Identical channels must cancel to silence for any band, and
 * a left-only signal must come back in both channels at -3 dB. Mono input, cancels, a folder
 * without the library and a failed write must give no result. The last test checks that the
 * generated program keeps '.' decimals under a comma locale.
 */
#include "engine/effects/CActionNyquist.h"

#include "engine/ActionTestUtil.h"
#include "engine/CodecTestUtil.h"
#include "engine/FileSizeLimit.h"
#include "engine/RampFile.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CTaskEffect.h"
#include "engine/effects/EffectFiles.h"
#include "foundation/ProgramFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <sstream>

namespace {

constexpr int kRate = 44100;
constexpr int64_t kFrames = kRate;

class VoiceRemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_strTempFolder = dir / "temp/";
        std::filesystem::create_directories(dir.Path() / "temp");
    }

    // Stereo source whose frame f holds (left(f), right(f)).
    template <typename L, typename R> void MakeSource(L left, R right, int channels = 2) {
        // Frames are appended to source, and the right value is skipped when channels is 1. The
        // file and document are then opened from that buffer.
        for (int64_t f = 0; f < kFrames; ++f) {
            source.push_back(left(f));
            if (channels == 2)
                source.push_back(right(f));
        }
        WriteRaw(dir / "0.pcm", source);
        doc.OpenPcm(dir / "0.pcm", kRate, channels);
    }

    std::shared_ptr<CActionNyquist> Make(int64_t begin, int64_t end) {
        auto action = std::make_shared<CActionNyquist>();
        action->begin = begin;
        action->end = end;
        action->before = doc;
        action->sourcePath = doc.File().GetPath();
        action->resultPath = dir / "1.pcm";
        action->window = target.Handle();
        // The action is given the format of the source: rate, 16 bits, the document's channel
        // count and one second of frames.
        action->mediaInfo.SetFormat(kRate, 16, doc.File().GetChannels(), kFrames);
        // The default band is 300 to 8000 Hz, and some tests override it.
        action->lowHz = 300;
        action->highHz = 8000;
        return action;
    }

    std::vector<TaskResult> RunNow(std::shared_ptr<IAction> action) {
        history.SubmitTask(true,
                           std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history));
        target.Pump();
        // progress is rebuilt from the lParam of the UM_PROGRESS messages the target recorded.
        progress.clear();
        for (const RecordedMessage& m : target.Messages(UM_PROGRESS))
            progress.push_back(static_cast<int>(m.lParam));
        return TakeResults(target);
    }

    // error.txt may stay in the temp folder; any other entry counts as a leftover.
    bool TempIsEmptyButLog() const {
        for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "temp"))
            if (e.path().filename() != "error.txt")
                return false;
        return true;
    }

    // Reads the error log so failing assertions can print it.
    std::string Log() const {
        std::ifstream in(dir.Path() / "temp" / "error.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CTempDir dir;
    CRecordingTarget target;
    CActionHistory history;
    CWaveDoc doc;
    std::vector<int16_t> source;
    std::vector<int> progress; // UM_PROGRESS values of the last run
};

int16_t Wave(int64_t f) {
    // The two sines peak at 12000 + 3000 = 15000 together, which keeps the sum within int16.
    return static_cast<int16_t>(12000 * std::sin(f * 0.05) + 3000 * std::sin(f * 0.31));
}

} // namespace

TEST_F(VoiceRemovalTest, IdenticalChannelsBecomeSilenceWhateverTheBand) {
    MakeSource(Wave, Wave);
    const int64_t begin = 1000, end = 30000;
    // The cases are a normal band, a reversed one, and one with both edges at 0. Silence is
    // expected for each.
    for (auto [low, high] : {std::pair{300.0, 8000.0}, {8000.0, 300.0}, {0.0, 0.0}}) {
        auto action = Make(begin, end);
        action->lowHz = low;
        action->highHz = high;
        const std::vector<TaskResult> results = RunNow(action);
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results[0].record) << Log();
        const std::vector<int16_t> out = ReadRaw(dir / "1.pcm");
        ASSERT_EQ(out.size(), source.size());
        EXPECT_TRUE(std::equal(source.begin(), source.begin() + 2 * begin, out.begin()));
        EXPECT_TRUE(
            std::equal(source.begin() + 2 * (end + 1), source.end(), out.begin() + 2 * (end + 1)));
        // Every sample in the selection, on both channels, must be exactly 0.
        for (int64_t i = 2 * begin; i < 2 * (end + 1); ++i)
            ASSERT_EQ(out[i], 0) << "sample " << i;
        EXPECT_TRUE(TempIsEmptyButLog());
        // Each band case starts from an empty history.
        history.Clear();
    }
}

TEST_F(VoiceRemovalTest, LeftOnlyComesBackInBothChannelsAtMinus3Db) {
    MakeSource(Wave, [](int64_t) { return int16_t(0); });
    const std::vector<TaskResult> results = RunNow(Make(0, kFrames - 1));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].record) << Log();
    const std::vector<int16_t> out = ReadRaw(dir / "1.pcm");
    ASSERT_EQ(out.size(), source.size());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    for (int64_t f = 0; f < kFrames; ++f) {
        // Each output channel must equal the left input divided by √2 (-3 dB) within 1, over the
        // whole file.
        const double want = Wave(f) * M_SQRT1_2;
        ASSERT_NEAR(out[2 * f], want, 1.0) << f;
        ASSERT_NEAR(out[2 * f + 1], want, 1.0) << f;
    }
}

TEST_F(VoiceRemovalTest, MonoTrackGivesNoResultAndLogsTheError) {
    MakeSource(Wave, Wave, 1);
    auto action = Make(0, kFrames - 1);
    // A mono source is refused directly by Do, and the log must mention "stereo".
    EXPECT_EQ(action->Do(), -1);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_NE(Log().find("stereo"), std::string::npos) << Log();
    EXPECT_TRUE(TempIsEmptyButLog());
}

TEST_F(VoiceRemovalTest, CancelFromTheFirstProgressLeavesNothing) {
    source.clear();
    MakeSource(Wave, [](int64_t f) { return int16_t(f); });
    auto action = Make(0, kFrames - 1);
    auto task = std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history);
    bool cancelled = false;
    // The handler stops the task on the first progress message only. The task must then post one
    // null result and leave no result file.
    target.SetHandler([&](const RecordedMessage& m) -> LRESULT {
        if (m.msg == UM_PROGRESS && !cancelled) {
            task->Stop();
            cancelled = true;
        }
        return 0;
    });
    history.SubmitTask(false, task);
    ASSERT_TRUE(target.WaitFor(UM_TASK_RESULT));
    const std::vector<TaskResult> results = TakeResults(target);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].record);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_TRUE(TempIsEmptyButLog());
}

TEST_F(VoiceRemovalTest, CancelBeforeTheRunIsKept) {
    MakeSource(Wave, Wave);
    auto action = Make(0, kFrames - 1);
    // Cancel before Do makes Do fail, and the temp folder must be left completely empty, without
    // even an error log.
    action->Cancel();
    EXPECT_EQ(action->Do(), -1);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "temp"));
}

TEST_F(VoiceRemovalTest, MissingLibraryFolderIsAFailedEdit) {
    MakeSource(Wave, Wave);
    auto action = Make(0, kFrames - 1);
    // programFolder is set to the test directory, so the run must end as a failed edit with no
    // result file.
    action->programFolder = dir / "";
    const std::vector<TaskResult> results = RunNow(action);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].record);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    // A numpunct facet whose decimal point is a comma.
    char do_decimal_point() const override { return ','; }
};
} // namespace

// Whatever locale the program runs in, the numbers reach the interpreter with a '.'.
TEST_F(VoiceRemovalTest, FailedWriteIsAFailedEdit) {
    MakeSource(Wave, [](int64_t) { return int16_t(0); });
    std::vector<TaskResult> results;
    {
        // The size limit holds only for this run's block. The write must fail and leave nothing
        // but the log.
        CFileSizeLimit limit(source.size() * sizeof(int16_t));
        results = RunNow(Make(0, kFrames - 1));
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].record);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_TRUE(TempIsEmptyButLog());
}

TEST(CNyquistEffect, ProgramCarriesTheBandEdgesInPlainNumbers) {
    // Installs the comma-decimal locale globally and restores it once the program is built, so
    // later tests are unaffected.
    const std::locale old = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    CNyquistEffect glue;
    glue.lowRange = 300;
    glue.highRange = 3000.5;
    const std::string program = glue.BuildProgram();
    std::locale::global(old);
    // 300 must print without a decimal part and 3000.5 with a '.', as adjacent setf lines.
    EXPECT_NE(program.find("(setf low-range 300)\n(setf high-range 3000.5)"), std::string::npos);
    // The program must also set the interpreter latency to 0.1.
    EXPECT_NE(program.find("(snd-set-latency 0.1)"), std::string::npos);
}
