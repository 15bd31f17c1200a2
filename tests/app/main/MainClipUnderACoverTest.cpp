// Copy, paste, cut and clear while a job holds the main pool and its progress
// cover is up: edits wait, paste still says when nothing was copied, and
// clear stops the job.
#include "MainClipFixture.h"

TEST_F(MainClipCommandsTest, WhileAJobRunsEditsDoNothingButPasteStillSaysThereIsNoClip) {
    HoldThePool();
    for (const wchar_t* button : {L"btn_copy", L"btn_cut", L"btn_cutout", L"btn_fadein",
                                  L"btn_fadeout", L"btn_truncsilent", L"btn_init"}) {
        SCOPED_TRACE(WideToUtf8(button));
        Click(button);
    }
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(fs::exists(ClipPath()));
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(Working(), original);
    Click(L"btn_paste");
    EXPECT_EQ(toasts,
              std::vector<SStringW>{L"There are currently no copied audio clips||icon_tip"});
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(MainClipCommandsTest, UnderTheCoverCtrlVSaysThereIsNoClipAndCtrlXDoesNothing) {
    HoldThePool();
    SendKey(Qt::Key_X);
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(fs::exists(ClipPath()));
    SendKey(Qt::Key_V);
    EXPECT_EQ(toasts,
              std::vector<SStringW>{L"There are currently no copied audio clips||icon_tip"});
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(Working(), original);
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(MainClipCommandsTest, WithAClipCtrlVUnderTheCoverDoesNothing) {
    Key(Qt::Key_C);
    // Under the cover of a result not yet installed: the paste would work on
    // the audio the cut replaces.
    SendKey(Qt::Key_X);
    ASSERT_TRUE(ProgressShown());
    ASSERT_FALSE(main.History().IsBusy());
    SendKey(Qt::Key_V);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.History().GetCount(), 1);
    const Samples cut =
        Join(Frames(original, 0, kSelStart), Frames(original, kSelEnd + 1, kTestFrames));
    EXPECT_EQ(Working(), cut);

    // Under the cover of a job still running.
    HoldThePool();
    SendKey(Qt::Key_V);
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(Working(), cut);
    EXPECT_TRUE(toasts.empty());
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(MainClipCommandsTest, ClearStopsTheRunningJobAndInstallsNothingItPosted) {
    HoldThePool();
    boxAnswer = IDCANCEL;
    Click(L"btn_clear");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Do you want to clear the audio currently being edited?");
    EXPECT_TRUE(main.History().IsBusy()) << "a cancelled clear stops nothing";

    boxAnswer = IDOK;
    Click(L"btn_clear");
    EXPECT_FALSE(main.History().IsBusy());
    ASSERT_TRUE(WaitIdle()); // the job's progress and result arrive now
    EXPECT_EQ(main.Document()->File().GetPath(), L"");
    EXPECT_EQ(main.History().GetCurrentPath(), L"");
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(main.FindChildByName2<STabCtrl>(L"tab_main")->GetCurSel(), 0);
    EXPECT_FALSE(ProgressShown());
    for (const auto& left : fs::directory_iterator(WideToUtf8(GetTempDir())))
        ADD_FAILURE() << "left in the temp folder: " << left.path();
    EXPECT_TRUE(toasts.empty());

    // Results arriving later are installed again.
    ASSERT_TRUE(ImportTestFile());
    EXPECT_EQ(FileFrames(), kTestFrames);
}
