// Pictures of the main window's two pages, drawn by a real X server; they run
// only when TME_SCREENSHOT_DIR names a folder (scripts/screenshots.sh, under Xvfb).
#include "../ScreenGrab.h"
#include "MainWindowFixture.h"
#include "kit/KitTestApp.h"
#include "view/SCtrlTrack.h"

#include <QWindow>

class ScreenshotsMainWindow : public MainWindowTest {
protected:
    void SetUp() override {
        m_dir = ScreenshotDir();
        if (m_dir.isEmpty())
            GTEST_SKIP() << "TME_SCREENSHOT_DIR is not set";
        MainWindowTest::SetUp();
        main.CenterWindow(); // at 150 % the window is as tall as the screen
        main.ShowWindow(true);
        ASSERT_TRUE(SpinUntil([&] { return main.Widget()->windowHandle()->isExposed(); }));
    }
    void TearDown() override {
        if (!m_dir.isEmpty())
            MainWindowTest::TearDown();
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
