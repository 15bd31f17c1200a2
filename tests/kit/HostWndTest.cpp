/*
 * Exercises host windows and dialogs built from small test layouts. Tests cover modal runs and
 * their end codes, nested modal loops and disabling of the owner, refusing a close while disabled,
 * and messages posted from worker threads. Others cover window and control timers, finding drop
 * targets, tooltips, a layout that includes itself, fitting to the screen's free area, and caption
 * dragging. Each test builds its own SHostWnd or SHostDialog. Zero-delay single-shot timers queued
 * before DoModal run inside the modal loop, which is how the dialogs are ended. Local subclasses
 * override ProcessWindowMessage or OnFireEvent to record what reaches the window.
 */
#include "KitTestApp.h"
#include "foundation/DebugOutput.h"
#include "kit/SControls.h"
#include "kit/SHostDialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {
class HostWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The button has id 1, which ModalRunReturnsTheEndCode expects a fired command to return
        // from DoModal as IDOK.
        AddTestLayout(L"host", "", "<button name=\"b\" id=\"1\" size=\"50,20\"/>");
    }
};

TEST_F(HostWndTest, ModalRunReturnsTheEndCode) {
    SHostDialog dlg(L"LAYOUT:host");
    // Queued before DoModal, this timer fires once the modal loop runs, so the run ends with code
    // 5.
    QTimer::singleShot(0, [&] { dlg.EndDialog(5); });
    EXPECT_EQ(dlg.DoModal(), 5);
    // After the run the window is gone, yet the same object can run a second modal loop.
    EXPECT_FALSE(dlg.GetHwnd());
    // A dialog can be run again.
    QTimer::singleShot(0, [&] { dlg.FindChildByName(L"b")->FireCommand(); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(HostWndTest, NestedModalLoopsEndInnerFirstAndOwnerIsReEnabled) {
    SHostWnd main(L"LAYOUT:host");
    ASSERT_NE(main.Create(), 0u);
    SHostDialog outer(L"LAYOUT:host"), inner(L"LAYOUT:host");
    int innerCode = 0;
    bool mainDisabledInside = false;
    // The first timer fires inside outer's loop. It records whether main is disabled, queues a
    // second timer, and then starts the inner loop, so the second timer fires inside inner's loop.
    QTimer::singleShot(0, [&] {
        mainDisabledInside = !main.IsWindowEnabled();
        QTimer::singleShot(0, [&] {
            // Ending the outer one while the inner runs: the inner ends first.
            outer.EndDialog(3);
            inner.EndDialog(4);
        });
        innerCode = inner.DoModal(outer.GetHwnd());
    });
    EXPECT_EQ(outer.DoModal(main.GetHwnd()), 3);
    EXPECT_EQ(innerCode, 4);
    EXPECT_TRUE(mainDisabledInside);
    // Once both loops are over, the owner is enabled again.
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(HostWndTest, MissingLayoutFailsWithoutTouchingTheOwner) {
    SHostWnd main(L"LAYOUT:host");
    ASSERT_NE(main.Create(), 0u);
    SHostDialog dlg(L"LAYOUT:no_such_layout");
    // The layout does not load, so DoModal returns -1 and never disables the owner.
    EXPECT_EQ(dlg.DoModal(main.GetHwnd()), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(HostWndTest, DisabledWindowRefusesTheWindowManagersClose) {
    SHostWnd host(L"LAYOUT:host");
    HWND hwnd = host.Create();
    host.ShowWindow(true);
    host.EnableWindow(false);
    // close() stands for the window manager's close request. While disabled it is refused and the
    // HWND stays valid; once enabled, it destroys the window.
    host.Widget()->close();
    EXPECT_TRUE(IsWindow(hwnd));
    host.EnableWindow(true);
    host.Widget()->close();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(HostWndTest, PostsFromWorkerThreadsArriveOnTheUiThread) {
    struct Host : SHostWnd {
        using SHostWnd::SHostWnd;
        bool ProcessWindowMessage(UINT msg, WPARAM w, LPARAM, LRESULT& r) override {
            if (msg != WM_USER + 7)
                return false;
            values.push_back(int(w));
            // Stays true only if every message was handled on the thread that constructed the
            // host.
            onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
            r = 1;
            return true;
        }
        std::vector<int> values;
        std::thread::id uiThread = std::this_thread::get_id();
        bool onUiThread = true;
    } host(L"LAYOUT:host");
    HWND hwnd = host.Create();
    // Five posts from another thread. join() makes sure all are posted before waiting, and they
    // must arrive in posting order, 0 to 4.
    std::thread worker([hwnd] {
        for (int i = 0; i < 5; ++i)
            PostMessage(hwnd, WM_USER + 7, WPARAM(i), 0);
    });
    worker.join();
    ASSERT_TRUE(SpinUntil([&] { return host.values.size() == 5; }));
    EXPECT_EQ(host.values, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(host.onUiThread);
}

TEST_F(HostWndTest, WindowAndControlTimersTick) {
    struct Host : SHostWnd {
        using SHostWnd::SHostWnd;
        bool ProcessWindowMessage(UINT msg, WPARAM w, LPARAM, LRESULT&) override {
            if (msg == WM_TIMER && w == 9)
                ++ticks;
            return false;
        }
        int ticks = 0;
    } host(L"LAYOUT:host");
    host.Create();
    struct Ticker : SWindow {
        // Adds 1 only for timer id 3, since the bool converts to 0 or 1.
        void OnTimer(int id) override { ticks += id == 3; }
        int ticks = 0;
    };
    auto* ticker = new Ticker;
    host.GetRoot()->InsertChild(ticker);
    // Both timers use a 5 ms interval; each must tick at least twice.
    ASSERT_TRUE(host.SetTimer(9, 5));
    ASSERT_TRUE(ticker->SetTimer(3, 5));
    EXPECT_TRUE(SpinUntil([&] { return host.ticks >= 2 && ticker->ticks >= 2; }));
    host.KillTimer(9);
    // After KillTimer(9) and destroying the child, 50 ms of pumping must leave the host's count
    // unchanged.
    host.GetRoot()->DestroyChild(ticker); // its timer goes with it
    int before = host.ticks;
    // The predicate is never true, so this just pumps events for 50 ms.
    SpinUntil([] { return false; }, 50);
    EXPECT_EQ(host.ticks, before);
}

TEST_F(HostWndTest, DropsReachOnlyRegisteredTargetsAndTheirChildren) {
    AddTestLayout(
        L"drop", "",
        "<window name=\"area\" size=\"100,100\"><window name=\"inner\" size=\"10,10\"/></window>"
        "<window name=\"other\" pos=\"200,0\" size=\"10,10\"/>");
    struct Target : IDropTargetKit {
        bool OnDragOver(const std::vector<SStringW>&, const QPoint&) override { return true; }
        bool OnDrop(const std::vector<SStringW>&, const QPoint&) override { return true; }
    } target;
    SHostWnd host(L"LAYOUT:drop");
    host.Create();
    SWindow* area = host.FindChildByName(L"area");
    // Registering "area" also covers its child "inner". The sibling "other" and a null window get
    // no target.
    ASSERT_TRUE(host.DropDispatcher().RegisterDragDrop(area, &target));
    EXPECT_EQ(host.DropDispatcher().TargetFor(host.FindChildByName(L"inner")), &target);
    EXPECT_EQ(host.DropDispatcher().TargetFor(host.FindChildByName(L"other")), nullptr);
    EXPECT_EQ(host.DropDispatcher().TargetFor(nullptr), nullptr);
}
} // namespace

namespace {
struct RecordingTip : IToolTip {
    // Records every shown text and the last rectangle. ClearTip counts its calls, and RelayEvent
    // keeps each message in order.
    void UpdateTip(const TipId&, const QRect& rc, const SStringW& text, int) override {
        texts.push_back(text);
        rect = rc;
    }
    void ClearTip() override { ++clears; }
    void RelayEvent(UINT msg, const QPoint&, const QPoint&) override { msgs.push_back(msg); }
    std::vector<SStringW> texts;
    QRect rect;
    int clears = 0;
    std::vector<UINT> msgs;
};

TEST(HostTips, TipOfTheControlUnderTheCursorAndRelayedMouseMessages) {
    AddTestLayout(L"tips", "",
                  "<button name=\"b\" size=\"50,20\" tip=\"Close\"/>"
                  "<window name=\"plain\" pos=\"100,100\" size=\"20,20\"/>");
    SHostWnd host(L"LAYOUT:tips");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    auto tip = std::make_unique<RecordingTip>();
    RecordingTip* rec = tip.get();
    host.SetToolTip(std::move(tip));
    auto send = [&](QEvent::Type type, QPoint pt) {
        // The changing button is Left for a press or release and none for a move. The held buttons
        // are Left only during a press.
        QMouseEvent e(type, QPointF(pt), QPointF(pt),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(host.Widget(), &e);
    };
    send(QEvent::MouseMove, QPoint(10, 10));
    ASSERT_EQ(rec->texts, std::vector<SStringW>{L"Close"});
    EXPECT_EQ(rec->rect, host.FindChildByName(L"b")->GetWindowRect());
    send(QEvent::MouseButtonPress, QPoint(10, 10));
    send(QEvent::MouseButtonRelease, QPoint(10, 10));
    send(QEvent::MouseMove, QPoint(110, 110));
    // Moving over "plain", which has no tip, clears the tip exactly once.
    EXPECT_EQ(rec->clears, 1) << "a control without a tip clears it";
    // Each mouse event is relayed to the tip as its Windows message, in the order sent.
    EXPECT_EQ(rec->msgs,
              (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}));
}
} // namespace

TEST(HostWndLayout, LayoutThatIncludesItselfFailsToLoadWithAReason) {
    // Two includes a level: without a stop at the first overflow this would
    // never end.
    TestResources().Add(L"LAYOUT", L"self",
                        "<include><window><include src=\"LAYOUT:self\"/>"
                        "<include src=\"LAYOUT:self\"/></window></include>");
    AddTestLayout(L"selfhost", "", "<include src=\"LAYOUT:self\"/>");
    AddTestLayout(L"plain", "", "<window><button name=\"b\"/></window>");
    std::vector<std::wstring> reasons;
    // The sink is reset right after Create, before any assertion can return early. Later output
    // therefore never reaches the lambda, which holds the local vector by reference.
    SetDebugSink([&](const std::wstring& text) { reasons.push_back(text); });
    SHostWnd looped(L"LAYOUT:selfhost");
    // Create fails with 0 and reports exactly one reason, naming the 64-level limit.
    EXPECT_EQ(looped.Create(), 0u);
    SetDebugSink({});
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find(L"nests more than 64 levels deep"), std::wstring::npos);

    SHostWnd plain(L"LAYOUT:plain");
    ASSERT_NE(plain.Create(), 0u) << "the next layout loads as usual";
    EXPECT_TRUE(plain.FindChildByName(L"b"));
}

namespace {
// A window larger than the screen's free area, at any scale, is shrunk to it
// and kept on it; a smaller one goes where it is put (tips may reach past an edge).
TEST(HostWindowFit, WindowsStayInsideTheScreensFreeArea) {
    // Called only for its effect; its result is not used.
    TestApp();
    AddTestLayout(L"fit_huge", "", "", "width=\"3000\" height=\"2000\"");
    for (int scale : {100, 150}) {
        SHostWnd host(L"LAYOUT:fit_huge");
        ASSERT_NE(host.Create(), 0u);
        host.SetScale(scale);
        const QRect area = host.ScreenArea();
        ASSERT_FALSE(area.isEmpty());
        // Whatever the scale, the 3000 by 2000 window is shrunk to the free area's size, and
        // centring it fills that area exactly.
        EXPECT_EQ(host.GetWindowRect().size(), area.size()) << scale;
        host.CenterWindow();
        EXPECT_EQ(host.GetWindowRect(), area) << scale;
        // The requested rectangle starts 40 px left of and 30 px above the area and is 200 px
        // wider. It is kept at the area's top-left with the area's width, and its 300 px height
        // stays.
        host.MoveWindow(QRect(area.left() - 40, area.top() - 30, area.width() + 200, 300));
        EXPECT_EQ(host.GetWindowRect(), QRect(area.left(), area.top(), area.width(), 300)) << scale;
    }
}
} // namespace

namespace {
// Off X11 the kit moves the window itself, so where the window is tells
// whether a caption drag began.
class HostWndDrag : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"drag_host", "", "<caption name=\"cap\" pos=\"0,0\" size=\"200,30\"/>");
        ASSERT_NE(host.Create(), 0u);
        host.MoveWindow(QRect(100, 100, 300, 200));
        host.ShowWindow(true);
        host.UpdateLayout();
        // Both are the window's top-left after the move to (100, 100).
        start = place = host.GetWindowRect().topLeft();
    }
    // held: the buttons the event reports down, after it.
    void Send(QEvent::Type type, QPoint pt, Qt::MouseButtons held) {
        // The event's screen position is place + pt, so after the window moves, `place` must
        // follow for positions to stay right.
        QMouseEvent e(type, QPointF(pt), QPointF(place + pt),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(host.Widget(), &e);
    }
    QPoint Moved() const { return host.GetWindowRect().topLeft() - start; }

    SHostWnd host{L"LAYOUT:drag_host"};
    QPoint start;
    QPoint place; // where the pointer's screen place is counted from
    const QPoint press{50, 10};
};

TEST_F(HostWndDrag, ACaptionMovesTheWindowOnlyOnceThePointerHasGoneALittleWay) {
    Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    // A 2 by 1 px move stays under the drag threshold. The later 40 by 30 px move passes it, and
    // the window then moves by the whole offset.
    Send(QEvent::MouseMove, press + QPoint(2, 1), Qt::LeftButton);
    EXPECT_EQ(Moved(), QPoint()) << "a click's jitter moved the window";
    Send(QEvent::MouseMove, press + QPoint(40, 30), Qt::LeftButton);
    EXPECT_EQ(Moved(), QPoint(40, 30));
    Send(QEvent::MouseButtonRelease, press + QPoint(40, 30), Qt::NoButton);
    // The window has moved by (40, 30), so screen positions are counted from its new top-left.
    place = host.GetWindowRect().topLeft();
    Send(QEvent::MouseMove, press + QPoint(90, 60), Qt::NoButton);
    EXPECT_EQ(Moved(), QPoint(40, 30)) << "moved after the release";
}

// A press whose release never reaches the window (a box disabled it in
// between, or another window was activated) leaves no drag behind: the
// pointer moving on, with or without the button, moves nothing.
TEST_F(HostWndDrag, APressWhoseReleaseWentElsewhereStartsNoDrag) {
    QWidget other;
    const struct {
        const char* between;
        std::function<void()> lose;    // what keeps the release away
        std::function<void()> restore; // the window as it was
        Qt::MouseButtons heldAfter;
    } cases[] = {
        {"nothing: the release is just missing", [] {}, [] {}, Qt::NoButton},
        {"the window disabled and enabled again",
         [&] {
             // Sent while disabled, this release never reaches the kit.
             host.EnableWindow(false);
             // Qt hands a disabled window no mouse event.
             Send(QEvent::MouseButtonRelease, press, Qt::NoButton);
         },
         [&] { host.EnableWindow(true); }, Qt::LeftButton},
        {"another window activated",
         [&] {
             other.show();
             QApplication::setActiveWindow(&other);
         },
         [&] { QApplication::setActiveWindow(host.Widget()); }, Qt::LeftButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        // Each case starts with the host active and with start and place taken afresh.
        QApplication::setActiveWindow(host.Widget());
        ASSERT_TRUE(SpinUntil([&] { return host.Widget()->isActiveWindow(); }));
        start = place = host.GetWindowRect().topLeft();
        Send(QEvent::MouseButtonPress, press, Qt::LeftButton);
        c.lose();
        c.restore();
        // In two cases the events still report Left held. Even so, no drag may follow a press
        // whose release was lost.
        Send(QEvent::MouseMove, press + QPoint(40, 30), c.heldAfter);
        Send(QEvent::MouseMove, press + QPoint(80, 60), c.heldAfter);
        EXPECT_EQ(Moved(), QPoint());
        // A release ends every case, so the next one starts with no press pending.
        Send(QEvent::MouseButtonRelease, press + QPoint(80, 60), Qt::NoButton);
    }
}
} // namespace
