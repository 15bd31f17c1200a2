/*
 * Checks the exit codes of the application's message loop and how layout font faces map to
 * installed families. It also checks how host windows turn layout attributes and owner, topmost,
 * tool and no-activate settings into Qt window flags and types.
 */
#include "KitTestApp.h"
#include "kit/SFontResolver.h"
#include "kit/SHostWnd.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
TEST(Application, MessageLoopReturnsTheExitCode) {
    SApplication* app = TestApp();
    // The quit is queued so that it runs inside Run, and Run returns the code passed to it.
    QTimer::singleShot(0, [app] { app->Quit(3); });
    EXPECT_EQ(app->Run(), 3);
}

TEST(Application, QuitOutsideTheRunLeavesLaterLoopsRunning) {
    SApplication* app = TestApp();
    // A quit made while no loop is running must not stay pending for the next loop.
    app->Quit(4);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7) << "a loop ended at once returns -1";
}

TEST(Application, LayoutFacesMapToInstalledFamilies) {
    TestApp();
    // A CJK face named by a layout must resolve to a family that is installed and covers
    // Simplified Chinese, not merely to some fallback.
    QString cjk = ResolveFontFamily(QString::fromUtf8("微软雅黑"));
    EXPECT_TRUE(QFontDatabase::families().contains(cjk)) << cjk.toStdString();
    EXPECT_TRUE(QFontDatabase::writingSystems(cjk).contains(QFontDatabase::SimplifiedChinese))
        << cjk.toStdString();
    QString arial = ResolveFontFamily(QStringLiteral("Arial"));
    EXPECT_TRUE(QFontDatabase::families().contains(arial)) << arial.toStdString();
}

TEST(Application, WindowOpacityToolAndTopmostFlags) {
    AddTestLayout(L"flags", "", "", "width=\"100\" height=\"50\" toolWindow=\"1\" alpha=\"128\"");
    SHostWnd host(L"LAYOUT:flags");
    ASSERT_NE(host.Create(), 0u);
    EXPECT_EQ(host.Widget()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // alpha is out of 255, so 128 gives an opacity of about 0.502.
    EXPECT_NEAR(host.Widget()->windowOpacity(), 128 / 255.0, 0.01);
    host.SetTopmost(true);
    EXPECT_TRUE(host.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Turning the tool flag off makes a plain window but keeps the topmost hint set just before.
    host.SetToolWindow(false);
    EXPECT_EQ(host.Widget()->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(host.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Window managers keep an owned window above its owner only when it is a dialog
// to them, and keep tips out of the focus and the task bar.
TEST(Application, AWindowIsTypedForWhatItIs) {
    AddTestLayout(L"kind", "", "", "width=\"100\" height=\"50\"");
    SHostWnd owner(L"LAYOUT:kind"), owned(L"LAYOUT:kind"), tip(L"LAYOUT:kind");
    ASSERT_NE(owner.Create(), 0u);
    // Creating with an owner's handle makes a Dialog whose transient parent is the owner's window.
    ASSERT_NE(owned.Create(owner.GetHwnd()), 0u);
    ASSERT_NE(tip.Create(owner.GetHwnd()), 0u);
    auto type = [](const SHostWnd& host) { return host.Widget()->windowType(); };
    EXPECT_EQ(type(owner), Qt::Window);
    EXPECT_EQ(type(owned), Qt::Dialog);
    EXPECT_EQ(owned.Widget()->windowHandle()->transientParent(), owner.Widget()->windowHandle());
    // No-activate turns the window into a tool tip that refuses focus.
    tip.SetNoActivate(true);
    EXPECT_EQ(type(tip), Qt::ToolTip);
    EXPECT_TRUE(tip.Widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // A shown window given up by its owner stays shown, as a window of its own.
    owned.ShowWindow(true);
    // Releasing the owner types the window back as a plain Window.
    owned.SetOwner(0);
    EXPECT_EQ(type(owned), Qt::Window);
    EXPECT_TRUE(owned.IsWindowVisible());
    for (const SHostWnd* host : {&owner, &owned, &tip})
        EXPECT_TRUE(host->Widget()->windowFlags() & Qt::FramelessWindowHint);
}
} // namespace
