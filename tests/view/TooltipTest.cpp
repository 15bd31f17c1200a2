/*
 * Tests the tooltip manager against a manual clock. UpdateTip registers a tool rectangle and its
 * text, RelayEvent feeds mouse messages with a host point and a screen point, and clock.Advance
 * drives the show delay and the hide timeout. The tests expect the tip to show below the cursor
 * after a 300-unit rest, to hide after 5000 units or on most presses, and to stay put once shown.
 * They also expect it to keep to the screen only at the right and bottom edges and to take its
 * window and timers with the manager.
 */
#include "app/AppUi.h"
#include "kit/ManualClock.h"
#include "view/SMgrTooltip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
class TooltipTest : public ::testing::Test {
protected:
    // A tip over the host rectangle (10, 10, 100 x 30), shown by a rest at screenPt.
    void ShowAt(QPoint screenPt, const SStringW& text = L"Save") {
        // The host point (20, 20) used by the move below lies inside kTool, which spans x 10 to
        // 110 and y 10 to 40.
        mgr->UpdateTip({7, 0}, kTool, text, 100);
        mgr->RelayEvent(WM_MOUSEMOVE, QPoint(20, 20), screenPt);
        // 300 is the rest the tests expect before the tip shows.
        clock.Advance(300);
    }
    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
    static constexpr QRect kTool{10, 10, 100, 30};
    // Members initialise in declaration order, so the UI is set up before the clock and the
    // manager exist; the bool only carries the call.
    bool ui = (InitProgramUi(), true); // the tip window's layout
    ManualClock clock;                 // before the windows, whose timers run on it
    // The manager is a unique_ptr so that one test can destroy it early and check what it leaves
    // behind.
    std::unique_ptr<SMgrTooltip> mgr = std::make_unique<SMgrTooltip>();
    STooltipCmn* tip = mgr->DefaultTip();
};

TEST_F(TooltipTest, ShowsBelowTheCursorOnlyAfterItRestsAndNeverActivates) {
    ASSERT_NE(tip->GetHwnd(), 0u);
    EXPECT_FALSE(tip->IsWindowVisible());
    mgr->UpdateTip({7, 0}, kTool, L"Save", 100);
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(20, 20), QPoint(100, 100));
    clock.Advance(200);
    // The second move comes 200 into the delay and starts it again, so 299 more is one short and
    // the final 1 makes the full 300.
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(25, 20), QPoint(105, 100)); // restarts the delay
    clock.Advance(299);
    EXPECT_FALSE(tip->IsWindowVisible());
    clock.Advance(1);
    ASSERT_TRUE(tip->IsWindowVisible());
    // The tip takes the latest screen point, (105, 100), and sits kCursorGap below it.
    EXPECT_EQ(tip->GetWindowRect().topLeft(), QPoint(105, 100 + STooltipCmn::kCursorGap));
    EXPECT_NE(QApplication::activeWindow(), tip->Widget());
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(40, 20), QPoint(120, 100));
    // The cursor moves to (120, 100), still inside the tool, but the tip keeps its first position
    // of (105, 124).
    EXPECT_EQ(tip->GetWindowRect().topLeft(), QPoint(105, 124)) << "a shown tip stays put";
}

TEST_F(TooltipTest, HidesAfterFiveSecondsAndForgetsItsText) {
    ShowAt(QPoint(100, 100));
    clock.Advance(4999);
    EXPECT_TRUE(tip->IsWindowVisible());
    clock.Advance(1);
    EXPECT_FALSE(tip->IsWindowVisible());
    // On hiding, the text is cleared as well.
    EXPECT_TRUE(tip->GetTipText().empty());
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(20, 20), QPoint(100, 100));
    clock.Advance(1000);
    // With the text gone, another rest over the same tool shows nothing until UpdateTip is called
    // again.
    EXPECT_FALSE(tip->IsWindowVisible()) << "the next tip needs a new text";
}

TEST_F(TooltipTest, PressesHideButDoubleClicksDoNot) {
    struct Case {
        UINT msg;
        bool hides;
    };
    // A middle double-click hides like a press, but left and right double-clicks leave the tip and
    // its text.
    const Case cases[] = {{WM_LBUTTONDOWN, true},   {WM_LBUTTONUP, true},
                          {WM_RBUTTONDOWN, true},   {WM_MBUTTONDOWN, true},
                          {WM_MBUTTONDBLCLK, true}, {WM_LBUTTONDBLCLK, false},
                          {WM_RBUTTONDBLCLK, false}};
    for (const Case& c : cases) {
        ShowAt(QPoint(100, 100));
        ASSERT_TRUE(tip->IsWindowVisible());
        mgr->RelayEvent(c.msg, QPoint(20, 20), QPoint(100, 100));
        EXPECT_EQ(tip->IsWindowVisible(), !c.hides) << "message " << c.msg;
        EXPECT_EQ(tip->GetTipText().empty(), c.hides) << "message " << c.msg;
        // Each case starts from a cleared manager, so a tip kept by a double-click does not carry
        // over.
        mgr->ClearTip();
    }
}

TEST_F(TooltipTest, LeavingTheRectangleHidesAndAnEmptyOneCoversTheHost) {
    ShowAt(QPoint(100, 100));
    // x 300 in host coordinates is past kTool's right edge at 110.
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(300, 20), QPoint(380, 100));
    EXPECT_FALSE(tip->IsWindowVisible());
    // An empty rectangle makes any host point count, so (300, 200) still shows the tip.
    mgr->UpdateTip({7, 0}, QRect(), L"Anywhere", 100);
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(300, 200), QPoint(380, 280));
    clock.Advance(300);
    EXPECT_TRUE(tip->IsWindowVisible());
}

TEST_F(TooltipTest, BackslashNSplitsTheTextIntoLines) {
    ShowAt(QPoint(100, 100), L"first");
    int oneLine = tip->GetWindowRect().height();
    mgr->ClearTip();
    // The source holds a backslash followed by n, not a newline, and the tip is expected to turn
    // it into a real line break.
    ShowAt(QPoint(100, 100), L"first\\nsecond");
    EXPECT_EQ(tip->GetTipText(), L"first\nsecond");
    EXPECT_EQ(tip->FindChildByName(L"txt_tip")->GetWindowText(), L"first\nsecond");
    EXPECT_GT(tip->GetWindowRect().height(), oneLine);
}

TEST_F(TooltipTest, KeptOnTheMonitorOnlyAtTheRightAndBottomEdges) {
    const QRect s = Screen();
    // The rest is 5 pixels inside the bottom-right corner, so the tip is expected to be pushed
    // back until its right and bottom meet the screen's.
    ShowAt(s.bottomRight() - QPoint(5, 5));
    QRect rc = tip->GetWindowRect();
    EXPECT_EQ(rc.right(), s.right());
    EXPECT_EQ(rc.bottom(), s.bottom());
    mgr->ClearTip();
    // Above and to the left of the screen, nothing is moved: the tip sits at the cursor point, 24
    // below it.
    ShowAt(s.topLeft() - QPoint(20, 40));
    EXPECT_EQ(tip->GetWindowRect().topLeft(), s.topLeft() + QPoint(-20, -40 + 24));
}

TEST_F(TooltipTest, PendingShowAfterAClearShowsNothing) {
    mgr->UpdateTip({7, 0}, kTool, L"Save", 100);
    mgr->RelayEvent(WM_MOUSEMOVE, QPoint(20, 20), QPoint(100, 100));
    // The clear comes before the delay ends, and 6000 covers both the show delay and the hide
    // timeout.
    mgr->ClearTip();
    clock.Advance(6000);
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetTipId().first, 0u);
}

TEST_F(TooltipTest, TheManagerTakesItsTipWindowWithIt) {
    HWND window = tip->GetHwnd();
    // Destroying the manager must destroy the tip window and stop every timer it started on the
    // clock.
    mgr.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(clock.RunningTimers(), 0);
}
} // namespace
