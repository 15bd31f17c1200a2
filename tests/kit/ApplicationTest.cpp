#include "KitTestApp.h"
#include "kit/SFontResolver.h"
#include "kit/SHostWnd.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
TEST(Application, MessageLoopReturnsTheExitCode) {
    SApplication* app = TestApp();
    QTimer::singleShot(0, [app] { app->Quit(3); });
    EXPECT_EQ(app->Run(), 3);
}

TEST(Application, QuitOutsideTheRunLeavesLaterLoopsRunning) {
    SApplication* app = TestApp();
    app->Quit(4);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7) << "a loop ended at once returns -1";
}

TEST(Application, LayoutFacesMapToInstalledFamilies) {
    TestApp();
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
    EXPECT_NEAR(host.Widget()->windowOpacity(), 128 / 255.0, 0.01);
    host.SetTopmost(true);
    EXPECT_TRUE(host.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    host.SetToolWindow(false);
    EXPECT_EQ(host.Widget()->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(host.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}
} // namespace
