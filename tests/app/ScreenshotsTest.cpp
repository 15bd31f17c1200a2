// Pictures of real windows for a person to look at; these cases run only when
// TME_SCREENSHOT_DIR names a folder (scripts/screenshots.sh, under Xvfb).
#include "AppUi.h"
#include "ScreenGrab.h"
#include "app/SDlgGuide.h"
#include "app/SDlgProgress.h"
#include "app/SDlgSave.h"
#include "app/SDlgTooltip.h"
#include "kit/SComboBox.h"
#include "kit/program/CDlgStack.h"
#include "view/ViewControls.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = ScreenshotDir();
        if (m_dir.isEmpty())
            GTEST_SKIP() << "TME_SCREENSHOT_DIR is not set";
        InitProgramUi();
        RegisterViewControls(*TestApp());
    }
    // Shows the window, lets the X server draw it and saves what the screen shows there.
    void Save(SHostWnd& wnd, const QString& name, QRect area = {}) {
        // The program centres these windows on their owner; here the screen
        // stands in for one left where its scaling put it, partly off the screen.
        if (area.isNull() && !wnd.ScreenArea().contains(wnd.GetWindowRect()))
            wnd.CenterWindow();
        wnd.ShowWindow(true);
        ASSERT_TRUE(SpinUntil([&] { return wnd.Widget()->windowHandle()->isExposed(); }));
        Settle();
        if (area.isNull())
            area = wnd.GetWindowRect();
        ASSERT_TRUE(SaveScreenArea(area, m_dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    static void Settle() {
        SpinUntil([] { return false; }, 300);
    }

    QString m_dir;
};

TEST_F(Screenshots, ToastOverAWindow) {
    AddTestLayout(
        L"shot_owner", "colorBkgnd=\"#F4F5F8\"",
        "<text pos=\"30,30\" font=\"size:16\" colorText=\"#8A8F99\">The main window</text>",
        "width=\"800\" height=\"480\"");
    SHostWnd owner(L"LAYOUT:shot_owner");
    ASSERT_NE(owner.Create(), 0u);
    owner.MoveWindow(QRect(100, 100, 800, 480));
    owner.ShowWindow(true);
    // The main window's caption registers it, so two-line toasts sit over it.
    CDlgStack::Instance()->AddWindow(owner.GetHwnd());
    SDlgTooltip* toast = SDlgTooltip::Instance();
    ASSERT_NE(toast->Create(owner.GetHwnd()), 0u);
    toast->ShowToastLines(L"Please select a part of audio!", L"Tip: Ctrl + A can select all audio",
                          L"icon_tip");
    Save(owner, QStringLiteral("toast_over_window"));
    CDlgStack::Instance()->RemoveWindow(owner.GetHwnd());
    toast->DestroyWindow();
}

TEST_F(Screenshots, ProgressAt45) {
    SDlgProgress progress;
    ASSERT_NE(progress.Create(), 0u);
    progress.SetTipText(L"Being exported...");
    progress.SetPercent(45);
    Save(progress, QStringLiteral("progress_45"));
}

TEST_F(Screenshots, GuidePages) {
    SDlgGuide guide;
    ASSERT_NE(guide.Create(), 0u);
    guide.MoveWindow(QRect(QPoint(40, 40), guide.GetWindowRect().size()));
    for (int page = 1; page <= SDlgGuide::kLastPage; ++page) {
        Save(guide, QStringLiteral("guide_page%1").arg(page));
        if (page < SDlgGuide::kLastPage)
            guide.FindChildByName(L"btn_continue")->FireCommand();
    }
    guide.FindChildByName(L"btn_close")->FireCommand();
    Save(guide, QStringLiteral("guide_quit"));
}

TEST_F(Screenshots, ExportDialogAfterOggWasChosen) {
    SDlgSave dlg(L"03:42", L"Morning podcast");
    ASSERT_NE(dlg.Create(), 0u);
    Save(dlg, QStringLiteral("export_opened"));
    dlg.FindChildByName2<SComboBox>(L"type_cb")->SimulateUserSelect(2);
    Save(dlg, QStringLiteral("export_ogg"));
}
} // namespace
