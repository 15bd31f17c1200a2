// Copy, paste, cut, trim, fades, silence removal, reset and clear through the
// real main window, its buttons and its keys; the audio read back from the
// working file the window ends up with.
#include "MainClipFixture.h"
#include "engine/codec/CTaskDecodeAudio.h"

// Ctrl+X cuts the selection: 352800 frames remain, and the clip file holds exactly the cut frames.
TEST_F(MainClipCommandsTest, CutRemovesTheSelectionAndCtrlZCtrlYUndoAndRedoIt) {
    Key(Qt::Key_X);
    EXPECT_EQ(FileFrames(), 352800u);
    EXPECT_EQ(Working(),
              Join(Frames(original, 0, kSelStart), Frames(original, kSelEnd + 1, kTestFrames)));
    EXPECT_EQ(ReadSamples(ClipPath()), Frames(original, kSelStart, kSelEnd + 1));
    EXPECT_FALSE(ProgressShown());

    Key(Qt::Key_Z);
    EXPECT_EQ(FileFrames(), kTestFrames);
    EXPECT_EQ(Working(), original);
    Key(Qt::Key_Y);
    EXPECT_EQ(FileFrames(), 352800u);
    // After redo, the one cut step is current again at index 0.
    EXPECT_EQ(main.History().GetIndex(), 0);
}

// The first cut shows its cover before history is busy; a second Ctrl+X in that gap must be
// ignored, leaving one step and one cut.
TEST_F(MainClipCommandsTest, ASecondCutPressedBeforeTheFirstIsShownDoesNothingUnderItsCover) {
    // The second would work from the audio the first has just replaced.
    SendKey(Qt::Key_X);
    ASSERT_TRUE(ProgressShown());
    ASSERT_FALSE(main.History().IsBusy());
    SendKey(Qt::Key_X);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(FileFrames(), 352800u);
    EXPECT_EQ(Working(),
              Join(Frames(original, 0, kSelStart), Frames(original, kSelEnd + 1, kTestFrames)));
    EXPECT_FALSE(ProgressShown());
}

TEST_F(MainClipCommandsTest, CopyThenPasteOverTheSameSelectionGivesTheSameAudio) {
    Key(Qt::Key_C);
    // Copy adds no history step; paste adds one, and the same clip over the same selection leaves
    // the samples and the selection as they were.
    EXPECT_EQ(main.History().GetCount(), 0);
    Key(Qt::Key_V);
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(Working(), original);
    EXPECT_EQ(main.Document()->GetSelStart(), kSelStart);
    EXPECT_EQ(main.Document()->GetSelEnd(), kSelEnd);
}

TEST_F(MainClipCommandsTest, CopyTakesBothEndsOfTheSelectionAndAddsNoStep) {
    // Given end first, the selection still covers frames 100 to 199, which is Frames(100, 200)
    // with its exclusive end.
    Select(199, 100); // dragged right to left
    Press(L"btn_copy");
    EXPECT_EQ(ReadSamples(ClipPath()), Frames(original, 100, 200));
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MainClipCommandsTest, AFailedCopyWritesNoClipAndSaysSo) {
    const std::string working = WideToUtf8(main.Document()->File().GetPath());
    // With the working file moved away the copy fails: one toast beginning "Copy failed!|" and no
    // clip file or temporary variant of it left.
    fs::rename(working, working + ".away");
    Press(L"btn_copy");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind(L"Copy failed!|", 0), 0u) << WideToUtf8(toasts[0]);
    for (const char* suffix : {"", ".fmt", ".new", ".new.fmt"})
        EXPECT_FALSE(fs::exists(ClipPath(suffix))) << suffix;
    fs::rename(working + ".away", working);
    Press(L"btn_paste");
    EXPECT_EQ(toasts.back(), L"There are currently no copied audio clips||icon_tip");

    // A clip copied before stays whole, as on any clipboard.
    Select(100, 199);
    Press(L"btn_copy");
    fs::rename(working, working + ".away");
    Select(kSelStart, kSelEnd);
    Press(L"btn_copy");
    EXPECT_EQ(toasts.size(), 3u);
    EXPECT_EQ(ReadSamples(ClipPath()), Frames(original, 100, 200));
    EXPECT_FALSE(fs::exists(ClipPath(".new")));
}

TEST_F(MainClipCommandsTest, CtrlSTrimsToJustTheSelectionNotSaves) {
    // Ctrl+S keeps only the selection, and the selection then spans the whole shorter file from 0
    // to kSelFrames - 1.
    Key(Qt::Key_S);
    EXPECT_EQ(FileFrames(), kSelFrames);
    EXPECT_EQ(Working(), Frames(original, kSelStart, kSelEnd + 1));
    EXPECT_EQ(main.Document()->GetSelStart(), 0);
    EXPECT_EQ(main.Document()->GetSelEnd(), std::int64_t(kSelFrames) - 1);
    EXPECT_TRUE(boxes.empty()) << "no export dialog";
}

TEST_F(MainClipCommandsTest, FadesChangeOnlyTheSelection) {
    const struct {
        const wchar_t* button;
        std::size_t silentFrame; // the end of the selection the fade starts or ends silent
        std::size_t untouchedFrame;
    } cases[] = {
        {L"btn_fadein", kSelStart, kSelEnd},
        {L"btn_fadeout", kSelEnd, kSelStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.button));
        Select(kSelStart, kSelEnd);
        Press(c.button);
        const Samples faded = Working();
        ASSERT_EQ(faded.size(), original.size());
        EXPECT_EQ(Frames(faded, 0, kSelStart), Frames(original, 0, kSelStart));
        EXPECT_EQ(Frames(faded, kSelEnd + 1, kTestFrames),
                  Frames(original, kSelEnd + 1, kTestFrames));
        // The silent end frame has both of its two samples at 0.
        EXPECT_EQ(Frames(faded, c.silentFrame, c.silentFrame + 1), Samples(2, 0));
        // Samples are stored two per frame, so this walks every sample of the selection: none may
        // be louder than before.
        for (std::size_t i = kSelStart * 2; i <= kSelEnd * 2 + 1; ++i)
            ASSERT_LE(std::abs(faded[i]), std::abs(original[i])) << i;
        // The far end of the fade stays within 1 of the original in both samples.
        const std::size_t u = c.untouchedFrame * 2;
        EXPECT_NEAR(faded[u], original[u], 1);
        EXPECT_NEAR(faded[u + 1], original[u + 1], 1);
        // Undone so that each case starts from the original audio.
        Press(L"btn_undo");
        ASSERT_EQ(Working(), original);
    }
}

TEST_F(MainClipCommandsTest, RemoveSilenceCutsOnlyTheSilenceInsideTheSelection) {
    // 10,000 silent frames inside the selection and as many after it.
    Samples withGaps = original;
    // 20000 samples are 10000 two-sample frames, one gap at frame 100000 inside the selection and
    // one at 300000 after it.
    for (std::size_t first : {100000u, 300000u})
        std::fill_n(withGaps.begin() + std::ptrdiff_t(first * 2), 20000, std::int16_t(0));
    // Written straight over the working file as raw 16-bit samples, so the edit starts from the
    // gapped audio with no history step.
    std::ofstream(WideToUtf8(main.Document()->File().GetPath()), std::ios::binary)
        .write(reinterpret_cast<const char*>(withGaps.data()),
               std::streamsize(withGaps.size() * 2));
    Press(L"btn_truncsilent");
    EXPECT_EQ(FileFrames(), kTestFrames - 10000);
    // Only frames 100000 to 109999 are removed, so the selection's end moves back by 10000.
    EXPECT_EQ(Working(), Join(Frames(withGaps, 0, 100000), Frames(withGaps, 110000, kTestFrames)));
    EXPECT_EQ(main.Document()->GetSelEnd(), kSelEnd - 10000);
}

TEST_F(MainClipCommandsTest, ResetBringsBackTheImportedAudio) {
    // Builds two steps; reset then clears the history, restores the imported audio and makes the
    // working file current.
    Key(Qt::Key_X);
    Select(0, 1000);
    Press(L"btn_fadein");
    ASSERT_EQ(main.History().GetCount(), 2);
    Press(L"btn_init");
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(Working(), original);
    EXPECT_EQ(main.History().GetCurrentPath(), main.Document()->File().GetPath());
}

// Copies first so that paste has a clip. The tip is emptied before each click so the text must be
// set again by that command.
TEST_F(MainClipCommandsTest, EditsRunInsideTheirHandlerAndShowBeingProcessedUntilInstalled) {
    Press(L"btn_copy");
    SWindow* tip = main.GetProgressWindow()->FindChildByName(L"txt_tip");
    int steps = 0;
    for (const wchar_t* button : {L"btn_paste", L"btn_fadein", L"btn_fadeout", L"btn_truncsilent",
                                  L"btn_cut", L"btn_cutout"}) {
        SCOPED_TRACE(WideToUtf8(button));
        Select(kSelStart, kSelEnd);
        tip->SetWindowText(L"");
        Click(button);
        // Click returns while the edit is still being installed, yet its step is already counted
        // and the cover shows "Being processed...".
        EXPECT_EQ(main.History().GetCount(), ++steps) << "done before the handler returned";
        EXPECT_TRUE(ProgressShown());
        EXPECT_EQ(tip->GetWindowText(), L"Being processed...");
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(ProgressShown());
        EXPECT_EQ(main.Document()->File().GetPath(), main.History().GetCurrentPath());
    }
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MainClipCommandsTest, SelectionCommandsRefuseAnEmptySelectionButPasteGoesAhead) {
    // A one-frame range at 5000 counts as no selection for every command that needs one.
    Select(5000, 5000);
    for (const wchar_t* button : {L"btn_copy", L"btn_cut", L"btn_cutout", L"btn_fadein",
                                  L"btn_fadeout", L"btn_truncsilent"}) {
        SCOPED_TRACE(WideToUtf8(button));
        toasts.clear();
        Press(button);
        EXPECT_EQ(toasts, std::vector<SStringW>{L"Please select a part of audio!|Tip: Ctrl + A "
                                                L"can select all audio|icon_tip"});
    }
    EXPECT_FALSE(fs::exists(ClipPath()));
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(Working(), original);

    Select(0, 100);
    Press(L"btn_copy");
    Select(5000, 5000);
    Press(L"btn_paste");
    EXPECT_EQ(main.History().GetCount(), 1);
    // The copied range 0 to 100 holds 101 frames and replaces one frame, so the file grows by 100.
    EXPECT_EQ(FileFrames(), kTestFrames + 100); // 101 clip frames in place of frame 5000
}

// Each guard is switched on just for one press and off after it, so every command must be refused
// with that guard's own toast and change nothing.
TEST_F(MainClipCommandsTest, TheGuardRefusesEveryEditWithItsReason) {
    Key(Qt::Key_X); // a step to undo and a clip to paste
    const Samples cut = Working();
    const struct {
        const char* what;
        std::function<void(bool)> set;
        const wchar_t* toast;
    } guards[] = {
        {"playing", [&](bool on) { main.Player().SetState(on ? PLAYER_PLAYING : 0); },
         L"Please stop the audio playback and try it again!||icon_tip"},
        {"0.99 GiB free", [&](bool on) { freeGiB = on ? 0.99 : 100; },
         L"Tips|There is not enough free space on the current disk to continue the "
         L"operation!|icon_tip"},
    };
    for (const auto& guard : guards) {
        for (const wchar_t* button :
             {L"btn_copy", L"btn_paste", L"btn_cut", L"btn_cutout", L"btn_fadein", L"btn_fadeout",
              L"btn_truncsilent", L"btn_init", L"btn_undo", L"btn_redo"}) {
            SCOPED_TRACE(std::string(guard.what) + " " + WideToUtf8(button));
            toasts.clear();
            Select(kSelStart, kSelEnd);
            guard.set(true);
            Press(button);
            guard.set(false);
            EXPECT_EQ(toasts, std::vector<SStringW>{guard.toast});
        }
    }
    // After all refusals, the one cut step from the start is still there, current, with the cut
    // audio.
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(main.History().GetIndex(), 0);
    EXPECT_EQ(Working(), cut);
}

TEST_F(MainClipCommandsTest, ClearStopsPlaybackAndShowsTheStartPage) {
    Click(L"btn_copy");
    ASSERT_TRUE(fs::exists(ClipPath()));
    // The null device plays faster than real time: click until a pause holds,
    // then play on.
    for (int i = 0; i < 100 && !PausedBefore(std::uint64_t(kSelEnd)); ++i)
        Click(L"btn_play");
    // The loop ends only once a pause before kSelEnd holds, so playing and paused are both set.
    ASSERT_TRUE(main.Player().HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    // Resumed so that clear meets the player while it plays.
    main.Player().Resume();
    // Clear stops playback, resets position and buttons, returns to the first tab and empties the
    // temp folder with the clip.
    Click(L"btn_clear");
    EXPECT_EQ(main.Player().GetState(), 0);
    EXPECT_EQ(main.Player().GetPosition(), 0u);
    EXPECT_TRUE(Find(L"btn_stop")->IsDisabled());
    EXPECT_EQ(Find(L"btn_play")->GetToolTipText(), L"Play(space)");
    EXPECT_EQ(main.FindChildByName2<STabCtrl>(L"tab_main")->GetCurSel(), 0);
    EXPECT_TRUE(Find(L"btn_clear")->IsDisabled());
    EXPECT_FALSE(fs::exists(ClipPath())) << "the temp folder is emptied";
    // With nothing to clear, no question is asked, so the box count stays at the first clear's
    // one.
    Click(L"btn_clear"); // nothing left to clear: not even a question
    EXPECT_EQ(boxes.size(), 1u);
}

namespace {
// An import whose worker has posted the file and is slow to end, as on a busy machine.
class SlowEndingDecode : public CTaskDecodeAudio {
public:
    using CTaskDecodeAudio::CTaskDecodeAudio;
    // Decodes and posts the file as usual, then blocks until the test counts the latch down,
    // keeping the history busy after the file is shown.
    bool Run() override {
        const bool ran = CTaskDecodeAudio::Run();
        ending.wait();
        return ran;
    }
    std::latch ending{1};
};
} // namespace

TEST_F(MainClipCommandsTest, KeysActOnAFileShownWhileTheWorkerThatOpenedItStillEnds) {
    ASSERT_TRUE(WriteTestWav(data.Path("next.wav"), kTestFrames / 2));
    auto decode = std::make_shared<SlowEndingDecode>(
        main.GetHwnd(), Utf8ToWide(data.Path("next.wav")), GetTempDir() + L"next.pcm", 0);
    // Waits up to a minute for the half-length file to be shown with no cover while the worker has
    // not ended.
    main.History().SubmitTask(false, decode);
    ASSERT_TRUE(
        SpinUntil([&] { return FileFrames() == kTestFrames / 2 && !ProgressShown(); }, 60000));
    ASSERT_TRUE(main.History().IsBusy());
    // Ctrl+A and Ctrl+C must act on the file now shown even though the worker is still busy.
    SendKey(Qt::Key_A);
    SendKey(Qt::Key_C);
    // Lets the worker end so that history goes idle and the clip can be compared.
    decode->ending.count_down();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ReadSamples(ClipPath()), Working()) << "Ctrl+A and Ctrl+C did not copy the file";
}
