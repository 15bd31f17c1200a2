/*
 * Tests inserting silence and an audio file into a document through the EditActionTest fixture:
 * Prepare sets up a stereo 3000-frame ramp source and a selection, Do returns 0 on success and -1
 * on failure, and the checks cover source frames kept around the insert, the inserted frames, the
 * new selection and leftover files. The last test goes through CActionHistory and CTaskEffect to
 * show a failed insert records no undo step.
 */
#include "ActionTestUtil.h"
#include "EditActionTestUtil.h"
#include "RampFile.h"
#include "SignalProbe.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CActionInserFile.h"
#include "engine/actions/CActionInserMute.h"
#include "engine/actions/CTaskEffect.h"

#include <fstream>

using InsertActionTest = EditActionTest;

TEST_F(InsertActionTest, SilenceLengthsAndPositions) {
    struct Case {
        double seconds;
        std::int64_t begin;
        std::size_t frames;
    };
    // Frame counts are seconds times 44100: 1.5 gives 66150, 0.25 gives 11025, 0.1 gives 4410 and
    // 0 gives none.
    for (const Case& c :
         {Case{1.5, 1000, 66150}, {0.0, 1000, 0}, {0.25, 0, 11025}, {0.1, 3000, 4410}}) {
        CActionInserMute action;
        action.seconds = c.seconds;
        // The selection is collapsed at begin, where the insert goes.
        Prepare(action, RampSamples(0, 3000), 2, 44100, c.begin, c.begin);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        ExpectHeadAndTail(src, out, 2, c.begin, c.begin, c.frames);
        EXPECT_EQ(Frames(out, 2, c.begin, c.frames), std::vector<std::int16_t>(2 * c.frames, 0));
        EXPECT_EQ(action.after.GetSelStart(), c.begin);
        // With zero frames the end falls just before the start, 999 for a start of 1000.
        EXPECT_EQ(action.after.GetSelEnd(), c.begin + static_cast<std::int64_t>(c.frames) - 1);
    }
    // No temporary file is left behind.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(InsertActionTest, FileOfTheSameFormatGoesInUnchanged) {
    const auto insert = SineFrames(5000, 44100, {440, 880});
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, insert);
    // Insert at the first frame, in the middle and at the last frame; the selection end stays at
    // 2999 throughout.
    for (std::int64_t at : {0, 1234, 2999}) {
        CActionInserFile action;
        action.insertPath = dir / "in.wav";
        Prepare(action, RampSamples(0, 3000), 2, 44100, at, 2999);
        ASSERT_EQ(action.Do(), 0);
        const auto src = Source(), out = Result();
        // The insert goes in at the selection start and nothing is removed, even though the
        // selection reaches frame 2999.
        ExpectHeadAndTail(src, out, 2, at, at, 5000);
        // Same rate, channels and sample format, so the frames go in exactly as written.
        EXPECT_TRUE(Frames(out, 2, at, 5000) == insert);
        EXPECT_EQ(action.after.GetSelStart(), at);
        EXPECT_EQ(action.after.GetSelEnd(), at + 4999);
    }
    const auto progress = Progress();
    ASSERT_FALSE(progress.empty());
    // The last progress report is 99.
    EXPECT_EQ(progress.back(), 99);
    // The inserted file itself stays; only working files count as leftovers.
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
}

TEST_F(InsertActionTest, MonoFileIsConvertedToTheDocumentFormat) {
    // One second of 1000 Hz mono at 22050 Hz; it must come in as about 44100 stereo frames.
    WriteWav(dir / "in.wav", 22050, 1, 1, 16, SineFrames(22050, 22050, {1000}));
    CActionInserFile action;
    action.insertPath = dir / "in.wav";
    Prepare(action, RampSamples(0, 3000), 2, 44100, 1500, 1500);
    ASSERT_EQ(action.Do(), 0);
    const auto src = Source(), out = Result();
    // Inserted length is the output frames minus the 3000 source frames.
    const std::size_t m = out.size() / 2 - 3000;
    EXPECT_NEAR(double(m), 44100, 64);
    ExpectHeadAndTail(src, out, 2, 1500, 1500, m);
    const auto body = Frames(out, 2, 1500, m);
    // Both channels carry the tone at its original 1000 Hz after conversion.
    EXPECT_NEAR(ZeroCrossingHz(body, 2, 0, 44100), 1000, 5);
    EXPECT_NEAR(ZeroCrossingHz(body, 2, 1, 44100), 1000, 5);
    EXPECT_EQ(action.after.GetSelEnd() - action.after.GetSelStart() + 1,
              static_cast<std::int64_t>(m));
    EXPECT_EQ(Leftovers({"in.wav"}), std::vector<std::string>{});
}

TEST_F(InsertActionTest, MissingOrUndecodableFileIsAFailedEdit) {
    std::ofstream(dir.Path() / "noise.mp3") << "this is not audio at all, just some text";
    for (const char* name : {"missing.wav", "noise.mp3"}) {
        CActionInserFile action;
        action.insertPath = dir / name;
        Prepare(action, RampSamples(0, 3000), 2, 44100, 10, 10);
        // A missing file and text posing as mp3 both make Do return -1 with an error text and no
        // result.
        EXPECT_EQ(action.Do(), -1) << name;
        EXPECT_FALSE(HasResult()) << name;
        EXPECT_FALSE(action.ErrorText().empty()) << name;
    }
    EXPECT_EQ(Leftovers({"noise.mp3"}), std::vector<std::string>{});
}

TEST_F(InsertActionTest, UndecodableFileLeavesNoUndoStep) {
    std::ofstream(dir.Path() / "noise.mp3") << "not audio";
    WriteWav(dir / "in.wav", 44100, 2, 1, 16, SineFrames(100, 44100, {440, 880}));
    CActionHistory history;
    for (const char* name : {"noise.mp3", "in.wav"}) {
        auto action = std::make_shared<CActionInserFile>();
        action->insertPath = dir / name;
        Prepare(*action, RampSamples(0, 3000), 2, 44100, 10, 10);
        history.SubmitTask(true,
                           std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history));
    }
    // Gathers the results of both submitted tasks.
    const std::vector<TaskResult> results = TakeResults(target);
    ASSERT_EQ(results.size(), 2u);
    // The undecodable file posts no record.
    EXPECT_EQ(results[0].kind, 0u);
    EXPECT_FALSE(results[0].record);
    ASSERT_TRUE(results[1].record);
    // 3000 source frames plus 100 inserted.
    EXPECT_EQ(results[1].record->doc.File().GetFrames(), 3100u);
    // Only the successful insert leaves an undo step.
    EXPECT_EQ(history.GetCount(), 1);
}
