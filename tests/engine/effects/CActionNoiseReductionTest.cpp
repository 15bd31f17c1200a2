/*
 * Tests the noise reduction action run as a CTaskEffect submitted to the history. Messages the
 * task posts are collected by a recording target. A first run over the profile range posts a
 * NoiseProfileResult; copying its settings and profile into the action makes the next run reduce
 * noise. Other tests cover a profile of the wrong window size, a profile too short for any window,
 * cancelling on the first progress, and a failed write, each checked for leftover files.
 */
#include "engine/effects/CActionNoiseReduction.h"

#include "engine/CodecTestUtil.h"
#include "engine/FileSizeLimit.h"
#include "engine/RampFile.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CStateMessage.h"
#include "engine/actions/CTaskEffect.h"
#include "engine/effects/EffectFiles.h"
#include "foundation/ProgramFolders.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 44100;

std::vector<int16_t> ToS16(const std::vector<float>& v) {
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(v[i] * 32768.0f));
    return out;
}

// Takes the RMS of count samples starting at offset and stepping by stride, so a stride of 2
// measures one channel of interleaved stereo.
double RmsS16(const std::vector<int16_t>& v, size_t offset, size_t count, size_t stride) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(v[offset + i * stride]) * v[offset + i * stride];
    return std::sqrt(sum / count);
}

class NoiseReductionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temp folder points inside the test directory so tests can check that it is emptied.
        g_strTempFolder = (dir / "temp/");
        std::filesystem::create_directories(dir.Path() / "temp");
        // Stereo noise: the first second is the profile, the rest is cleaned.
        source =
            ToS16(Interleave(GaussianNoise(kFrames, 0.05f, 1), GaussianNoise(kFrames, 0.05f, 2)));
        WriteRaw(dir / "0.pcm", source);
        doc.OpenPcm(dir / "0.pcm", kRate, 2);
        action = std::make_shared<CActionNoiseReduction>();
        // A task result whose wParam marks a noise profile is taken over into profileRecord. Every
        // other task result goes into edits, where a null record means no edit came out.
        target.SetHandler([this](const RecordedMessage& m) -> LRESULT {
            if (m.msg == UM_TASK_RESULT && m.wParam == TASK_RESULT_NOISE_PROFILE)
                profileRecord.reset(reinterpret_cast<NoiseProfileResult*>(m.lParam));
            else if (m.msg == UM_TASK_RESULT)
                edits.emplace_back(reinterpret_cast<CStateMessage*>(m.lParam));
            return 0;
        });
    }

    void Prepare(int64_t begin, int64_t end, const std::string& result) {
        action->begin = begin;
        action->end = end;
        action->before = doc;
        // The action reads the source file and writes resultPath, posting its messages to the
        // recording target's window.
        action->sourcePath = doc.File().GetPath();
        action->resultPath = dir / result;
        action->window = target.Handle();
    }

    // Runs the action at once and collects what it posted.
    void RunNow(int64_t begin, int64_t end, const std::string& result) {
        Prepare(begin, end, result);
        // Only edits is cleared per run, so profileRecord keeps a profile posted earlier until a
        // test moves it out.
        edits.clear();
        history.SubmitTask(true,
                           std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history));
        // Pump delivers the task's posted messages to the handler set in SetUp.
        target.Pump();
    }

    // Five seconds of stereo audio.
    static constexpr size_t kFrames = 5 * kRate;
    CTempDir dir;
    CRecordingTarget target;
    CActionHistory history;
    CWaveDoc doc;
    std::vector<int16_t> source;
    std::shared_ptr<CActionNoiseReduction> action;
    std::unique_ptr<NoiseProfileResult> profileRecord;
    std::vector<std::unique_ptr<CStateMessage>> edits;
};

} // namespace

TEST_F(NoiseReductionTest, ProfileThenReduceLowersNoiseBy12Db) {
    RunNow(0, kRate - 1, "1.pcm");
    const std::unique_ptr<NoiseProfileResult> profile = std::move(profileRecord);
    ASSERT_TRUE(profile);
    // The posted settings have doProfile at 0, so copying them below switches the next run to
    // reduction.
    EXPECT_EQ(profile->settings.doProfile, 0);
    EXPECT_EQ(profile->profile, action->profile);
    // Worked: 2048-frame windows with a 512-frame hop over 44100 frames give (44100 - 2048) / 512
    // + 1 = 83 windows per channel, which is 166 for two channels.
    EXPECT_EQ(profile->profile->totalWindows, 2 * ((kRate - 2048) / 512 + 1));
    ASSERT_EQ(edits.size(), 1u);
    // A profile run still posts one task result, but its record is null.
    EXPECT_FALSE(edits[0]) << "a profile run leaves no result";

    action->settings.CopyFrom(profile->settings);
    action->profile = profile->profile;
    const int64_t begin = kRate, end = 4 * kRate - 1;
    RunNow(begin, end, "2.pcm");
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(edits[0]);
    const std::vector<int16_t> out = ReadRaw(dir / "2.pcm");
    ASSERT_EQ(out.size(), source.size());
    // Samples before and after the reduced range must be identical to the source.
    EXPECT_TRUE(std::equal(source.begin(), source.begin() + 2 * begin, out.begin()));
    EXPECT_TRUE(
        std::equal(source.begin() + 2 * (end + 1), source.end(), out.begin() + 2 * (end + 1)));
    for (int c = 0; c < 2; ++c) {
        // Measurement starts 8192 frames into the selection and covers one second per channel. The
        // level there must drop by 12 dB ± 1.
        const size_t from = 2 * (begin + 8192) + c, count = kRate;
        const double db =
            20 * std::log10(RmsS16(out, from, count, 2) / RmsS16(source, from, count, 2));
        EXPECT_NEAR(db, -12.0, 1.0) << "channel " << c;
    }
    // The profile run's 1.pcm must not exist, and the temp folder must be empty.
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "temp"));
}

TEST_F(NoiseReductionTest, ProfileOfAnotherWindowSizeIsRefused) {
    // The profile uses 4096-frame windows, while the profile run above counted windows of 2048. Do
    // must return -1 and write nothing.
    action->profile = std::make_shared<Statistics>(kRate, 4096, 2);
    action->profile->totalWindows = 10;
    action->settings.doProfile = 0;
    Prepare(0, kRate, "1.pcm");
    EXPECT_EQ(action->Do(), -1);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
}

TEST_F(NoiseReductionTest, ShortProfilePostsNothing) {
    // 2047 frames is one short of a 2048-frame window. No window is counted, no profile is posted,
    // and the only result is a null edit.
    RunNow(0, 2046, "1.pcm");
    EXPECT_FALSE(profileRecord);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_FALSE(edits[0]);
    ASSERT_TRUE(action->profile);
    EXPECT_EQ(action->profile->totalWindows, 0);
}

TEST_F(NoiseReductionTest, CancelFromTheFirstProgressLeavesNothing) {
    action->settings.doProfile = 0;
    action->profile = std::make_shared<Statistics>(kRate, 2048, 2);
    auto task = std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history);
    Prepare(0, kFrames - 1, "1.pcm");
    // The task is submitted with false, unlike RunNow, so the test can wait for the first progress
    // message and stop the task while it runs.
    history.SubmitTask(false, task);
    ASSERT_TRUE(target.WaitFor(UM_PROGRESS));
    task->Stop();
    ASSERT_TRUE(target.WaitFor(UM_TASK_RESULT));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_FALSE(edits[0]);
    // After the cancel, only the source and the empty temp folder may remain.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"0.pcm", "temp"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "temp"));
    EXPECT_TRUE(action->IsRunning()) << "the kept action is ready for its next run";
}

TEST_F(NoiseReductionTest, FailedWriteIsAFailedEditWithItsOwnReason) {
    action->settings.doProfile = 0;
    // The kept action was refused before for want of a profile.
    RunNow(0, kFrames - 1, "1.pcm");
    const std::wstring refused = action->ErrorText();
    ASSERT_FALSE(refused.empty());
    action->profile = std::make_shared<Statistics>(kRate, 2048, 2);
    {
        // The size limit holds only within this block. The failed write must replace the earlier
        // refusal text with a different reason, and must leave neither 1.pcm nor temp files.
        CFileSizeLimit limit(source.size());
        RunNow(0, kFrames - 1, "1.pcm");
    }
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_FALSE(edits[0]);
    EXPECT_FALSE(action->ErrorText().empty());
    EXPECT_NE(action->ErrorText(), refused);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "temp"));
}
