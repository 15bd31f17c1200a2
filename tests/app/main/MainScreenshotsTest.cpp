// Pictures of the main window's two pages, drawn by a real X server; they run
// only when TME_SCREENSHOT_DIR names a folder (scripts/screenshots.sh, under Xvfb).
#include "../ScreenGrab.h"
#include "../optdlg/OptDlgTestUtil.h"
#include "MainCommandFixture.h"
#include "kit/KitTestApp.h"
#include "view/SCtrlTrack.h"

#include <QWindow>

class ScreenshotsMainWindow : public MainCommandTest {
protected:
    void SetUp() override {
        m_dir = ScreenshotDir();
        if (m_dir.isEmpty())
            GTEST_SKIP() << "TME_SCREENSHOT_DIR is not set";
        MainCommandTest::SetUp();
        main.CenterWindow(); // at 150 % the window is as tall as the screen
        main.ShowWindow(true);
        ASSERT_TRUE(SpinUntil([&] { return main.Widget()->windowHandle()->isExposed(); }));
    }
    void TearDown() override {
        if (!m_dir.isEmpty())
            MainCommandTest::TearDown();
    }
    void Save(const QString& name) {
        SpinUntil([] { return false; }, 400);
        ASSERT_TRUE(SaveScreenArea(main.GetWindowRect(),
                                   m_dir + QStringLiteral("/") + name + QStringLiteral(".png")));
    }
    QString m_dir;
};

TEST_F(ScreenshotsMainWindow, StartPage) {
    Save(QStringLiteral("main_start_page"));
}

TEST_F(ScreenshotsMainWindow, EditingPageWithSelectionAndPlayCursor) {
    ASSERT_TRUE(ImportTestFile());
    ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    main.Document()->SetSelection(kTestRate * 2, kTestRate * 5);
    main.SendMessage(UM_TRACK_NOTIFY, 1, 1);
    main.Player().SetIdlePosition(std::uint64_t(kTestRate) * 3);
    main.SendMessage(UM_PLAY_POSITION, 0, 0);
    Save(QStringLiteral("main_editing_page"));
}

// Minutes of three digits in the selection's time fields.
TEST_F(ScreenshotsMainWindow, EditingPageWithASelectionPastAHundredMinutes) {
    constexpr int kRate = 100; // two hours of audio in a small file
    ASSERT_TRUE(WriteToneWav(data.Path("long.wav"), std::uint64_t(kRate) * 60 * 125, kRate, 1));
    ASSERT_TRUE(Import(data.Path("long.wav")));
    ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    main.Document()->SetSelection(606203, 749999); // 101:02.03 .. 124:59.99
    main.SendMessage(UM_TRACK_NOTIFY, 1, 1);
    Save(QStringLiteral("main_selection_past_100_minutes"));
}

// A rate change from 10 s to 4.27 s, then a fresh open of its result: the two
// tracks and their scroll bars look the same.
TEST_F(ScreenshotsMainWindow, EditingPageAfterARateChangeAndAFreshOpenOfItsResult) {
    ASSERT_TRUE(ImportTestFile());
    main.Document()->SetSelection(0, std::int64_t(kTestFrames) - 1);
    ASSERT_TRUE(Command(L"btn_changespeed", TypeAndConfirm(L"multiplier_edit", L"2.34")));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    Save(QStringLiteral("main_after_rate_change"));
    ASSERT_TRUE(WriteSamplesWav(data.Path("result.wav"), kTestRate, 2, Working()));
    ASSERT_TRUE(Import(data.Path("result.wav")));
    ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    Save(QStringLiteral("main_fresh_open_of_result"));
}
