/*
 * Tests cut, trim (CActionCutOut) and paste on a stereo 44,100 Hz ramp of 30,000 frames, each run
 * through CTaskEffect and CActionHistory as a real edit would be. The CutPasteTest fixture fills
 * an action from the current document, submits it and, on success, takes the resulting document as
 * the new `doc`, so successive Apply calls chain edits in order. Cut and paste share the clip file
 * `copy.pcm` in the temp directory, so a cut followed by a paste moves audio. Results are checked
 * against ramp slices, which makes every frame's origin visible.
 */
#include "ActionTestUtil.h"
#include "FileSizeLimit.h"
#include "RampFile.h"

#include "engine/actions/CActionCut.h"
#include "engine/actions/CActionCutOut.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CActionPaste.h"
#include "engine/actions/CTaskEffect.h"
#include "engine/actions/CopyBuffer.h"

#include <gtest/gtest.h>

namespace {

// Frames in the starting document; valid selection indices run 0 to kFrames - 1.
constexpr std::uint64_t kFrames = 30000;

class CutPasteTest : public ::testing::Test {
protected:
    // Each test starts from a fresh ramp file opened as 44,100 Hz stereo.
    void SetUp() override {
        WriteRamp(dir / "0.pcm", kFrames);
        doc.OpenPcm(dir / "0.pcm", 44100, 2);
    }
    // Fills the action as the main window does and runs it at once.
    const CWaveDoc* Apply(std::shared_ptr<IAction> action, std::int64_t begin, std::int64_t end) {
        // Selections are inclusive at both ends: begin 1000 and end 2999 cover 2000 frames.
        action->begin = begin;
        action->end = end;
        action->before = doc;
        action->sourcePath = doc.File().GetPath();
        // Each call gets a new numbered result file (1.pcm, 2.pcm, ...), even when the action then
        // fails, so tests can check a file was never written.
        action->resultPath = dir / (std::to_string(++m_steps) + ".pcm");
        action->window = target.Handle();
        // Clears redo entries before the new edit is submitted, as a new edit would.
        history.TruncateRedo();
        history.SubmitTask(true,
                           std::make_shared<CTaskEffect>(target.Handle(), 800, action, &history));
        // Success needs exactly one result carrying a record; any other outcome returns nullptr
        // with `results` kept for the test to inspect.
        results = TakeResults(target);
        if (results.size() != 1 || !results[0].record)
            return nullptr;
        // Copies the edited document back, so the next Apply uses it as `before` and its file as
        // the source.
        doc = results[0].record->doc;
        return &doc;
    }
    template <class Action> std::shared_ptr<Action> Make() {
        auto action = std::make_shared<Action>();
        // Trim takes no clip path; cut and paste share one clip file.
        if constexpr (!std::is_same_v<Action, CActionCutOut>)
            action->clipPath = dir / "copy.pcm";
        return action;
    }
    // Reads the samples of the current document's working file.
    std::vector<std::int16_t> Current() { return ReadRaw(doc.File().GetPath()); }

    CTempDir dir;
    CRecordingTarget target;
    CActionHistory history;
    CWaveDoc doc;
    std::vector<TaskResult> results;
    int m_steps = 0;
};

// Joins sample vectors in order, to build an expected file from ramp slices.
std::vector<std::int16_t> Concat(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(CutPasteTest, CutRemovesTheSelectionAndSelectsTheStart) {
    const CWaveDoc* after = Apply(Make<CActionCut>(), 1000, 2999);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->File().GetFrames(), kFrames - 2000);
    // After a cut the selection collapses to frame 0, not to the cut point.
    EXPECT_EQ(after->GetSelStart(), 0);
    EXPECT_EQ(after->GetSelEnd(), 0);
    EXPECT_EQ(Current(), Concat({RampSamples(0, 1000), RampSamples(3000, kFrames - 3000)}));
    EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(1000, 2000));
}

TEST_F(CutPasteTest, CutOfEverythingLeavesAnEmptyDocument) {
    // Selecting 0 to kFrames - 1 covers the whole file, so the result has zero frames.
    const CWaveDoc* after = Apply(Make<CActionCut>(), 0, kFrames - 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->File().GetFrames(), 0u);
    EXPECT_TRUE(Current().empty());
    EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(0, kFrames));
}

TEST_F(CutPasteTest, TrimKeepsTheSelectionSelectedAtMaximumZoom) {
    // Zoom 1.0 is set first so the test can show the trim moves the zoom to the maximum.
    doc.SetZoom(1.0f);
    // Frames 500 to 10499 are 10,000 frames; they become frames 0 to 9999 of the result.
    const CWaveDoc* after = Apply(std::make_shared<CActionCutOut>(), 500, 10499);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->File().GetFrames(), 10000u);
    EXPECT_EQ(after->GetSelStart(), 0);
    EXPECT_EQ(after->GetSelEnd(), 9999);
    EXPECT_EQ(after->GetZoom(), after->GetMaxZoom());
    EXPECT_EQ(Current(), RampSamples(500, 10000));
}

TEST_F(CutPasteTest, PasteReplacesTheSelectionAndSelectsTheClip) {
    // Cuts frames 100 to 199 into the clip, so frame 100 of the shortened file is original frame
    // 200.
    ASSERT_TRUE(Apply(Make<CActionCut>(), 100, 199));
    // Over one frame: that frame is replaced.
    const CWaveDoc* after = Apply(Make<CActionPaste>(), 100, 100);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetSelStart(), 100);
    EXPECT_EQ(after->GetSelEnd(), 199);
    // The 100 clip frames replace that one frame: 0..199 again, original 200 lost, then 201
    // onward.
    EXPECT_EQ(Current(), Concat({RampSamples(0, 200), RampSamples(201, kFrames - 201)}));
    // Up to the last frame: nothing follows the clip.
    const std::int64_t last = static_cast<std::int64_t>(after->File().GetFrames()) - 1;
    ASSERT_TRUE(Apply(Make<CActionPaste>(), last - 9, last));
    // The last 10 frames are replaced by the 100-frame clip, leaving 201 to kFrames - 11 before
    // it.
    EXPECT_EQ(Current(), Concat({RampSamples(0, 200), RampSamples(201, kFrames - 211),
                                 RampSamples(100, 100)}));
}

TEST_F(CutPasteTest, UndoAndRedoSwitchBetweenTheEditedFiles) {
    ASSERT_TRUE(Apply(Make<CActionCut>(), 0, 9999));
    ASSERT_TRUE(Apply(Make<CActionPaste>(), 5000, 5000));
    const auto pasted = Current();
    // Each Undo yields one result whose record path is the file before that edit: first the cut
    // file, then the original.
    ASSERT_TRUE(history.Undo());
    auto undo = TakeResults(target);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(ReadRaw(undo[0].record->path), RampSamples(10000, kFrames - 10000));
    ASSERT_TRUE(history.Undo());
    undo = TakeResults(target);
    EXPECT_EQ(ReadRaw(undo[0].record->path), RampSamples(0, kFrames));
    ASSERT_TRUE(history.Redo());
    // Two redos give two results in order; the second is the pasted file.
    ASSERT_TRUE(history.Redo());
    auto redo = TakeResults(target);
    ASSERT_EQ(redo.size(), 2u);
    EXPECT_EQ(ReadRaw(redo[1].record->path), pasted);
}

TEST_F(CutPasteTest, AClipOfAnotherFormatIsConvertedAndTheRestStaysExact) {
    // One second of mono 22,050 Hz pasted into stereo 44,100 Hz audio.
    WriteRamp(dir / "mono.pcm", 22050, 1);
    // Stores the mono file as the clip, with its own format, so the paste must convert it.
    ASSERT_TRUE(SaveClip(dir / "mono.pcm", 0, 22049, {22050, 1}, dir / "copy.pcm"));
    const CWaveDoc* after = Apply(Make<CActionPaste>(), 1000, 1999);
    ASSERT_TRUE(after);
    // One second at 22,050 Hz becomes about 44,100 frames at 44,100 Hz; 64 frames of slack allow
    // for the resampler.
    const std::int64_t pasted = after->GetSelEnd() - after->GetSelStart() + 1;
    EXPECT_NEAR(static_cast<double>(pasted), 44100.0, 64.0);
    const auto result = Current();
    // The 1000 selected frames are replaced by `pasted` frames, two samples each.
    ASSERT_EQ(result.size(), (kFrames - 1000 + pasted) * 2);
    EXPECT_EQ(std::vector<std::int16_t>(result.begin(), result.begin() + 2000),
              RampSamples(0, 1000));
    EXPECT_EQ(std::vector<std::int16_t>(result.end() - (kFrames - 2000) * 2, result.end()),
              RampSamples(2000, kFrames - 2000));
    // Both channels of the pasted mono clip carry the same rising signal.
    const std::size_t mid = (1000 + 22050) * 2;
    EXPECT_EQ(result[mid], result[mid + 1]);
    // 200 samples on is 100 frames later, which the ramp makes larger.
    EXPECT_GT(result[mid + 200], result[mid]);
    EXPECT_FALSE(FileExists(dir / "2.pcm.clip"));
}

TEST_F(CutPasteTest, PasteWithoutAClipFailsWithItsReason) {
    auto paste = Make<CActionPaste>();
    // `copy.pcm` was never written, so the paste has no clip.
    EXPECT_FALSE(Apply(paste, 10, 20));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].record);
    EXPECT_EQ(paste->ErrorText(), L"There are currently no copied audio clips");
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
}

TEST_F(CutPasteTest, AFullDiskIsAFailedEditWithoutResult) {
    // Cutting out frames 0 to 20000 writes 20,001 stereo 16-bit frames, 80,004 bytes, past the 64
    // KiB limit.
    CFileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(Apply(std::make_shared<CActionCutOut>(), 0, 20000));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].record);
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(CutPasteTest, SelectionsOutsideTheFileAreRefusedAndKeepTheClip) {
    // Puts a 100-frame clip in place so a refused paste can be seen not to touch it.
    ASSERT_TRUE(SaveClip(dir / "0.pcm", 0, 99, {44100, 2}, dir / "copy.pcm"));
    const std::int64_t n = kFrames;
    const std::pair<std::int64_t, std::int64_t> outside[] = {
        {n, n + 100}, {n + 5, n + 5}, {n - 10, n}, {0, n}};
    for (const auto& [begin, end] : outside) {
        const std::shared_ptr<IAction> actions[] = {Make<CActionCut>(), Make<CActionCutOut>(),
                                                    Make<CActionPaste>()};
        for (const auto& action : actions)
            EXPECT_FALSE(Apply(action, begin, end)) << begin << ".." << end;
    }
    EXPECT_EQ(history.GetCount(), 0);
    // No numbered result file exists, though each Apply named one, and the clip and its format
    // file are unchanged.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"0.pcm", "copy.pcm", "copy.pcm.fmt"}));
    EXPECT_EQ(ReadRaw(dir / "copy.pcm"), RampSamples(0, 100));
}

TEST_F(CutPasteTest, PasteAtTheVeryEndAppends) {
    // Cut everything, then paste it back into the empty document.
    ASSERT_TRUE(Apply(Make<CActionCut>(), 0, kFrames - 1));
    // Pasting into an empty document over 0..0 inserts the whole clip.
    const CWaveDoc* after = Apply(Make<CActionPaste>(), 0, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(Current(), RampSamples(0, kFrames));
    EXPECT_EQ(after->GetSelEnd(), static_cast<std::int64_t>(kFrames) - 1);
    const std::int64_t n = kFrames;
    // Frame n is one past the last frame; a paste there appends the clip, unlike the ranges
    // refused in the earlier test.
    ASSERT_TRUE(Apply(Make<CActionPaste>(), n, n));
    EXPECT_EQ(Current(), Concat({RampSamples(0, kFrames), RampSamples(0, kFrames)}));
}

TEST_F(CutPasteTest, AReversedSelectionIsRefused) {
    // Begin 20 after end 10 is refused before any result file is written.
    EXPECT_FALSE(Apply(Make<CActionCut>(), 20, 10));
    EXPECT_FALSE(FileExists(dir / "1.pcm"));
    EXPECT_EQ(history.GetCount(), 0);
}

} // namespace
