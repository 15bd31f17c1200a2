/*
 * Tests SPanel's horizontal scroll bar, which covers its area, thumb, drag, paging, throttled
 * repaint and size hook. It also tests host input and timers: wheel modifiers, SSendMessage,
 * showing without activation, and timers on the kit clock. RecordingPanel logs scroll
 * notifications, sizes, client presses and paints while still passing each one to SPanel. The
 * clock tests install a ManualClock, so time moves only when they advance it.
 */
#include "KitTestApp.h"
#include "ManualClock.h"
#include "kit/SHostWnd.h"
#include "kit/SPanel.h"

#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
// Records the bar's events and the presses that reach the client area.
class RecordingPanel : public SPanel {
public:
    // The notification is recorded before SPanel handles it, so the log keeps the order in which
    // notifications were raised.
    bool OnScroll(bool vertical, int code, std::int64_t pos) override {
        events.emplace_back(code, pos);
        return SPanel::OnScroll(vertical, code, pos);
    }
    // Records only; SPanel's own OnSize is not called.
    void OnSize(const QSize& size) override { sizes.push_back(size); }
    std::vector<std::pair<int, std::int64_t>> events;
    std::vector<QSize> sizes;
    int clientPresses = 0;
    int paints = 0;

protected:
    void OnClientLButtonDown(const QPoint& pt) override {
        ++clientPresses;
        SPanel::OnClientLButtonDown(pt);
    }
    void OnPaint(QPainter& p) override {
        ++paints;
        SPanel::OnPaint(p);
    }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"panel", "", "", "width=\"400\" height=\"100\"");
        ASSERT_NE(host.Create(), 0u);
        panel = new RecordingPanel;
        host.GetRoot()->InsertChild(panel);
        // The attributes are set after insertion, and UpdateLayout then places the panel at 400 ×
        // 100.
        panel->SetAttribute(L"size", L"400,100");
        panel->SetAttribute(L"sbWidth", L"10px");
        host.UpdateLayout();
    }
    // A virtual width of 4000 px seen through 400: the thumb is a tenth of the bar.
    void ShowBar() {
        SScrollInfo& info = panel->HorzScroll();
        // The range is 0 to 3999 with a page of 400, the position is 0, and the bar is shown.
        info = {0, 3999, 400, 0, true};
        panel->UpdateScrollBar();
    }
    void Mouse(QEvent::Type type, QPoint pt) { SendMouse(host.Widget(), type, pt); }
    SHostWnd host{L"LAYOUT:panel"};
    RecordingPanel* panel = nullptr;
};

TEST_F(PanelTest, ShownBarTakesItsHeightFromTheClientArea) {
    EXPECT_EQ(panel->GetClientRect(), QRect(0, 0, 400, 100));
    ShowBar();
    EXPECT_EQ(panel->GetViewRect(), QRect(0, 0, 400, 90));
    EXPECT_EQ(panel->GetBarRect(), QRect(0, 90, 400, 10));
    // The thumb is 400 × 400 / 4000 = 40 px wide.
    EXPECT_EQ(panel->GetThumbRect(), QRect(0, 90, 40, 10));
    panel->HorzScroll().shown = false;
    panel->UpdateScrollBar();
    EXPECT_EQ(panel->GetClientRect(), QRect(0, 0, 400, 100));
}

TEST_F(PanelTest, DraggingTheThumbTracksThenEndsAtTheLastPosition) {
    ShowBar();
    // x 20 lies inside the thumb's 0 to 40, and y 95 lies inside the bar's 90 to 100.
    Mouse(QEvent::MouseButtonPress, QPoint(20, 95));
    Mouse(QEvent::MouseMove, QPoint(56, 95)); // 36 of 360 px of track: a tenth of 3600
    EXPECT_EQ(panel->HorzScroll().pos, 360);
    Mouse(QEvent::MouseMove, QPoint(900, 95)); // far past the end: clamped to max - page + 1
    EXPECT_EQ(panel->HorzScroll().pos, 3600);
    Mouse(QEvent::MouseButtonRelease, QPoint(900, 95));
    using E = std::pair<int, std::int64_t>;
    // Two tracking steps, then the position at release with its last value, then the end
    // notification with 0.
    EXPECT_EQ(panel->events, (std::vector<E>{{SB_THUMBTRACK, 360},
                                             {SB_THUMBTRACK, 3600},
                                             {SB_THUMBPOSITION, 3600},
                                             {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(panel->clientPresses, 0) << "a press on the bar is not the client's";
}

TEST_F(PanelTest, PressBesideTheThumbPagesAndPressAboveReachesTheClient) {
    ShowBar();
    // x 300 is right of the thumb, so the position moves one page, to 400. The later press at y 50
    // is in the view, so it reaches the client and leaves the position alone.
    Mouse(QEvent::MouseButtonPress, QPoint(300, 95));
    Mouse(QEvent::MouseButtonRelease, QPoint(300, 95));
    EXPECT_EQ(panel->HorzScroll().pos, 400);
    Mouse(QEvent::MouseButtonPress, QPoint(300, 50));
    Mouse(QEvent::MouseButtonRelease, QPoint(300, 50));
    EXPECT_EQ(panel->clientPresses, 1);
    EXPECT_EQ(panel->HorzScroll().pos, 400);
}

TEST_F(PanelTest, ThrottledUpdatePaintsAtMostOncePerInterval) {
    ManualClock clock;
    host.ShowWindow(true);
    // The repaint is synchronous only on a window that is exposed.
    ASSERT_TRUE(SpinUntil([&] { return host.Widget()->windowHandle()->isExposed(); }));
    panel->SetScrollUpdateInterval(40);
    int before = panel->paints;
    EXPECT_TRUE(panel->UpdateThrottled());
    EXPECT_EQ(panel->paints, before + 1) << "the repaint is synchronous";
    // 39 ms after the first update, a second is refused; at 40 ms, a full interval later, it is
    // allowed and paints again.
    clock.Advance(39);
    EXPECT_FALSE(panel->UpdateThrottled());
    clock.Advance(1);
    EXPECT_TRUE(panel->UpdateThrottled());
    EXPECT_EQ(panel->paints, before + 2);
}

TEST_F(PanelTest, SizeHookRunsOnlyWhenTheSizeChanges) {
    panel->sizes.clear();
    // The position changes but the size stays the same, so the hook does not run; 300 × 80 then
    // runs it once.
    panel->Move(QRect(10, 0, 400, 100));
    EXPECT_TRUE(panel->sizes.empty());
    panel->Move(QRect(10, 0, 300, 80));
    EXPECT_EQ(panel->sizes, std::vector<QSize>{QSize(300, 80)});
}

TEST(KitInput, WheelCarriesTheModifierKeysAndTheRawDelta) {
    AddTestLayout(L"wheel", "", "");
    struct Wheel : SWindow {
        bool OnMouseWheel(int delta, UINT keys) override {
            turns.emplace_back(delta, keys);
            return true;
        }
        std::vector<std::pair<int, UINT>> turns;
    };
    SHostWnd host(L"LAYOUT:wheel");
    ASSERT_NE(host.Create(), 0u);
    auto* w = new Wheel;
    host.GetRoot()->InsertChild(w);
    w->SetAttribute(L"size", L"100,100");
    host.UpdateLayout();
    // The deltas come through unchanged, including 30, which is less than one 120-unit notch, and
    // the Qt modifiers map to MK_CONTROL and MK_SHIFT.
    SendWheel(host.Widget(), QPoint(50, 50), -120, Qt::ControlModifier);
    SendWheel(host.Widget(), QPoint(50, 50), 30);
    SendWheel(host.Widget(), QPoint(50, 50), 120, Qt::ShiftModifier | Qt::ControlModifier);
    using T = std::pair<int, UINT>;
    EXPECT_EQ(w->turns,
              (std::vector<T>{{-120, MK_CONTROL}, {30, 0}, {120, MK_SHIFT | MK_CONTROL}}));
}

TEST(KitInput, SentMessageReachesOnlyThatControlAndReturnsItsResult) {
    constexpr UINT kMsg = WM_USER + 7;
    struct Answering : SWindow {
        bool ProcessHostMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override {
            if (msg != kMsg)
                return false;
            result = LRESULT(w) + l;
            return true;
        }
    } control;
    EXPECT_EQ(control.SSendMessage(kMsg, 2, 40), 42);
    EXPECT_EQ(control.SSendMessage(kMsg + 1, 2, 40), 0);
}

TEST(KitHost, NoActivateWindowShownLeavesTheActiveWindowActive) {
    AddTestLayout(L"active", "", "");
    SHostWnd main(L"LAYOUT:active"), tip(L"LAYOUT:active");
    ASSERT_NE(main.Create(), 0u);
    ASSERT_NE(tip.Create(), 0u);
    main.BringToFront();
    // The tip is shown only after main is active, so any later change of the active window would
    // come from the tip.
    ASSERT_TRUE(SpinUntil([&] { return QApplication::activeWindow() == main.Widget(); }));
    tip.SetNoActivate(true);
    tip.ShowNoActivate();
    // The platform reports a shown window's activation before its exposure, so
    // once the tip is exposed any activation it caused has been delivered.
    ASSERT_TRUE(SpinUntil([&] { return tip.Widget()->windowHandle()->isExposed(); }, 30000));
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(QApplication::activeWindow(), main.Widget());
}

TEST(KitHost, TimersRunOnTheKitClock) {
    AddTestLayout(L"timers", "", "");
    ManualClock clock;
    struct Host : SHostWnd {
        using SHostWnd::SHostWnd;
        // Returns false so the default processing still runs; wParam is the timer id.
        bool ProcessWindowMessage(UINT msg, WPARAM w, LPARAM, LRESULT&) override {
            if (msg == WM_TIMER)
                ticks.push_back(int(w));
            return false;
        }
        std::vector<int> ticks;
    } host(L"LAYOUT:timers");
    ASSERT_NE(host.Create(), 0u);
    host.SetTimer(1, 300);
    host.SetTimer(2, 500);
    // At 299 nothing fires. Adding 201 reaches 500: timer 1 fires at 300 and timer 2 at 500, while
    // timer 1's next due time of 600 lies beyond.
    clock.Advance(299);
    EXPECT_TRUE(host.ticks.empty());
    clock.Advance(201);
    EXPECT_EQ(host.ticks, (std::vector<int>{1, 2}));
    // Killing timer 1 and destroying the window stop both timers, so advancing 1000 ms adds no
    // ticks.
    host.KillTimer(1);
    host.DestroyWindow();
    clock.Advance(1000);
    EXPECT_EQ(host.ticks.size(), 2u);
    EXPECT_EQ(clock.RunningTimers(), 0);
}
} // namespace
