/*
 * Tests the dialog stack with real modal dialogs. Each test queues QTimer::singleShot(0)
 * callbacks, which run inside the modal loop of the DoModal that follows them. Nested callbacks
 * therefore run one dialog deeper, where they check the stack and then end dialogs so every loop
 * returns. The fixture registers a shown main window with the CDlgStack singleton, which the
 * dialogs must disable and re-enable. Later tests cover the main-thread task dispatcher, the owner
 * mask, tooltips and message receivers.
 */
#include "AppUi.h"
#include "foundation/CMainThreadDispatcher.h"
#include "kit/program/CDlgStack.h"
#include "kit/program/SDlgBase.h"
#include "kit/program/SDlgBaseWnd.h"
#include "kit/program/SDlgShared.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
class DlgStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        AddTestLayout(L"dlg", "", "<button name=\"btn_ok\" size=\"40,20\"/>",
                      "width=\"200\" height=\"100\"");
        // Create returns the new window's handle; zero means the layout could not be built.
        ASSERT_NE(main.Create(), 0u);
        main.ShowWindow(true);
        // Registered so dialogs disable it. TearDown unregisters it so the singleton keeps no
        // handle of a window destroyed with the fixture.
        CDlgStack::Instance()->AddWindow(main.GetHwnd());
    }
    void TearDown() override { CDlgStack::Instance()->RemoveWindow(main.GetHwnd()); }
    SDlgBaseWnd main{L"LAYOUT:dlg"};
    // The singleton is shared by every test, so each test must leave it empty.
    CDlgStack& stack = *CDlgStack::Instance();
};

TEST_F(DlgStackTest, EndingALowerDialogRecallsTheUpperOneWithCode100) {
    SDlgBase lower(L"LAYOUT:dlg"), upper(L"LAYOUT:dlg");
    int upperCode = 0;
    bool mainEnabledWithBoth = true;
    // Trace: lower opens over main, so the owner is lower. Upper then opens over lower, giving a
    // count of 2 and upper as owner. Ending lower while upper is still open makes upper's DoModal
    // return kRecallCode, and only then does lower's DoModal return IDOK.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(stack.GetOwnerWindow(), lower.GetHwnd());
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(stack.GetDialogCount(), 2);
            EXPECT_EQ(stack.GetOwnerWindow(), upper.GetHwnd());
            mainEnabledWithBoth = main.IsWindowEnabled();
            lower.EndDialog(IDOK);
        });
        upperCode = upper.DoModal(lower.GetHwnd());
    });
    EXPECT_EQ(lower.DoModal(main.GetHwnd()), IDOK);
    EXPECT_EQ(upperCode, SDlgBase::kRecallCode);
    EXPECT_FALSE(mainEnabledWithBoth);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(main.IsWindowEnabled());
}

// The expected vector records two values: main while both dialogs are open, and main after second
// has ended with first still open. Both must be false.
TEST_F(DlgStackTest, WindowsStayDisabledUntilTheLastDialogEnds) {
    SDlgBase first(L"LAYOUT:dlg"), second(L"LAYOUT:dlg");
    std::vector<bool> enabled;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            enabled.push_back(main.IsWindowEnabled());
            second.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(second.DoModal(first.GetHwnd()), IDCANCEL);
        enabled.push_back(main.IsWindowEnabled());
        first.EndDialog(IDOK);
    });
    EXPECT_EQ(first.DoModal(main.GetHwnd()), IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
    EXPECT_TRUE(main.IsWindowEnabled());
}

// Neither a missing layout nor an InitFromXml that returns false may push an entry or leave main
// disabled. DoModal returns -1 in both cases.
TEST_F(DlgStackTest, ADialogThatCannotBeMadeLeavesNoWindowDisabled) {
    SDlgBase broken(L"LAYOUT:no_such_dialog");
    EXPECT_EQ(broken.DoModal(main.GetHwnd()), -1);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(main.IsWindowEnabled());
    // A window the dialog's own map refuses to finish making behaves the same.
    struct Failing : SDlgBase {
        using SDlgBase::SDlgBase;
        bool InitFromXml(pugi::xml_node) override { return false; }
    } failing(L"LAYOUT:dlg");
    EXPECT_EQ(failing.DoModal(main.GetHwnd()), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
}

// A window added twice is held once, so one RemoveWindow is enough to drop it. A window added
// while a dialog runs is disabled at once and enabled again when the dialog ends.
TEST_F(DlgStackTest, RegisteredWindowsAreHeldOnceAndDisabledWhenAddedDuringADialog) {
    SDlgBaseWnd other(L"LAYOUT:dlg");
    other.Create();
    SDlgBase dlg(L"LAYOUT:dlg");
    QTimer::singleShot(0, [&] {
        stack.AddWindow(other.GetHwnd());
        stack.AddWindow(other.GetHwnd());
        EXPECT_FALSE(other.IsWindowEnabled());
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal(main.GetHwnd());
    EXPECT_TRUE(other.IsWindowEnabled());
    stack.RemoveWindow(other.GetHwnd());
    EXPECT_FALSE(stack.HasWindow(other.GetHwnd()));
}

// Some window managers may never minimise the window within 500 ms, so the iconic check only runs
// if it happened. A hidden main window gives the desktop owner in every case.
TEST_F(DlgStackTest, OwnerIsTheDesktopWhenTheMainWindowIsMinimised) {
    EXPECT_EQ(stack.GetOwnerWindow(), main.GetHwnd());
    main.Minimize();
    SpinUntil([&] { return main.IsIconic(); }, 500);
    if (main.IsIconic()) {
        EXPECT_EQ(stack.GetOwnerWindow(), HWND_DESKTOP);
    }
    main.ShowWindow(false);
    EXPECT_EQ(stack.GetOwnerWindow(), HWND_DESKTOP);
}

// Three nested dialogs, the topmost of them hidden. BringToFront must restore the minimised main
// window and activate upper, the topmost visible dialog, rather than main, and it must leave
// hidden unshown.
TEST_F(DlgStackTest, BringingTheMainWindowForwardActivatesTheTopmostDialog) {
    SDlgBase lower(L"LAYOUT:dlg"), upper(L"LAYOUT:dlg"), hidden(L"LAYOUT:dlg");
    bool upperActive = false, hiddenShown = true, mainActive = true;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                hidden.ShowWindow(false);
                main.Minimize();
                main.Widget()->activateWindow();
                stack.BringToFront(main.GetHwnd());
                upperActive = SpinUntil([&] { return upper.Widget()->isActiveWindow(); });
                mainActive = main.Widget()->isActiveWindow();
                hiddenShown = hidden.IsWindowVisible();
                lower.EndDialog(IDOK);
            });
            hidden.DoModal(upper.GetHwnd());
        });
        upper.DoModal(lower.GetHwnd());
    });
    lower.DoModal(main.GetHwnd());
    EXPECT_TRUE(upperActive);
    EXPECT_FALSE(mainActive);
    EXPECT_FALSE(hiddenShown);
    EXPECT_FALSE(main.IsIconic());
}

// Expected trace: with both dialogs open both sides name upper. Hiding upper, then ending it,
// makes both sides name lower. Once all dialogs end, the stack names main while the kit has no top
// modal dialog and reports the desktop.
TEST_F(DlgStackTest, TheStackAndTheKitNameTheSameWindowOnTop) {
    SDlgBase lower(L"LAYOUT:dlg"), upper(L"LAYOUT:dlg");
    std::vector<std::pair<HWND, HWND>> tops; // the stack's owner, the kit's top
    HWND up = 0, low = 0;
    const auto seen = [&] {
        const SHostWnd* top = SHostDialog::TopModal();
        tops.emplace_back(stack.GetOwnerWindow(), top ? top->GetHwnd() : HWND_DESKTOP);
    };
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            up = upper.GetHwnd();
            low = lower.GetHwnd();
            seen();
            upper.ShowWindow(false);
            seen();
            upper.EndDialog(IDOK);
            seen();
            lower.EndDialog(IDOK);
        });
        upper.DoModal(lower.GetHwnd());
    });
    lower.DoModal(main.GetHwnd());
    seen();
    const std::vector<std::pair<HWND, HWND>> expected{
        {up, up}, {low, low}, {low, low}, {main.GetHwnd(), HWND_DESKTOP}};
    EXPECT_EQ(tops, expected);
}

// As the test expects, CloseAll returns 100 with no dialog open and 101 with one open, and the
// open dialog returns kRecallCode.
TEST_F(DlgStackTest, CloseAllRecallsEveryOpenDialog) {
    EXPECT_EQ(stack.CloseAll(), 100);
    SDlgBase dlg(L"LAYOUT:dlg");
    QTimer::singleShot(0, [&] { EXPECT_EQ(stack.CloseAll(), 101); });
    EXPECT_EQ(dlg.DoModal(main.GetHwnd()), SDlgBase::kRecallCode);
}

TEST_F(DlgStackTest, HostWindowRunsMainThreadTasks) {
    // The host window carries the posted tasks. It is cleared again at the end so later tests do
    // not post to a window their fixture has destroyed.
    CMainThreadDispatcher::Instance().SetHostWindow(main.GetHwnd());
    int ran = 0;
    {
        CMgrMainThreadTask tasks;
        // Post forwards the extra arguments to the callable: 1 + 2 + 3 gives 6.
        tasks.Post([&ran](int a, int b, int c) { return ran = a + b + c; }, 1, 2, 3);
        EXPECT_TRUE(SpinUntil([&] { return ran == 6; }));
    }
    CMainThreadDispatcher::Instance().SetHostWindow(0);
}

// The worker's second Post passes true and only returns after the task has run. That can only
// happen on the UI thread while SpinUntil waits there, and both tasks must have run on that thread
// by then.
TEST_F(DlgStackTest, WorkerThreadTasksRunOnTheUiThread) {
    CMainThreadDispatcher::Instance().SetHostWindow(main.GetHwnd());
    const auto ui = std::this_thread::get_id();
    std::thread::id ranOn;
    int posted = 0;
    std::atomic<int> waited{0}; // read by the spin while the worker writes it
    {
        CMgrMainThreadTask tasks;
        auto record = [&](int a, int, int) {
            ranOn = std::this_thread::get_id();
            return a;
        };
        std::thread worker([&] {
            posted = tasks.Post(record, 1, 0, 0);
            waited = tasks.Post(record, 2, 0, 0, true); // returns once it has run
        });
        EXPECT_TRUE(SpinUntil([&] { return waited != 0; }));
        // The join comes before posted and ranOn are read, so their writes are visible here.
        worker.join();
        EXPECT_NE(posted, 0);
        EXPECT_EQ(ranOn, ui);
        EXPECT_EQ(tasks.PendingCount(), 0);
    }
    CMainThreadDispatcher::Instance().SetHostWindow(0);
}

// While the dialog runs, the only other visible top-level widget is the mask. The test expects it
// to cover the owner's window rect grown by 7 pixels on each side, with the owner disabled.
TEST_F(DlgStackTest, MaskCoversTheOwnerWhileTheDialogRuns) {
    SDlgBase dlg(L"LAYOUT:dlg");
    dlg.SetMaskFlag(true);
    QRect masked;
    bool ownerEnabled = true;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main.Widget() && w != dlg.Widget())
                masked = w->geometry();
        ownerEnabled = main.IsWindowEnabled();
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(main.GetHwnd()), IDOK);
    EXPECT_EQ(masked, main.GetWindowRect().adjusted(-7, -7, 7, 7));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(main.IsWindowEnabled());
}

// The three owners are a live message target that is no kit window, a target already unregistered,
// and a raw handle value. With each of them the masked dialog runs without a mask: the only
// visible top-level besides main is the dialog itself.
TEST_F(DlgStackTest, MaskedDialogWithAnOwnerThatIsNoKitWindowRunsUnmasked) {
    struct PlainTarget : IMessageTarget {
        LRESULT HandleMessage(UINT, WPARAM, LPARAM) override { return 0; }
        void WakeUp() override {}
    } plain;
    HWND live = RegisterMessageTarget(&plain);
    HWND gone = RegisterMessageTarget(&plain);
    UnregisterMessageTarget(gone);
    for (HWND owner : {live, gone, HWND(987654)}) {
        SDlgBase dlg(L"LAYOUT:dlg");
        dlg.SetMaskFlag(true);
        int shown = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                shown += w->isVisible() && w != main.Widget();
            dlg.EndDialog(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(owner), IDOK);
        EXPECT_EQ(shown, 1) << "only the dialog, no mask";
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    UnregisterMessageTarget(live);
}

// The factory runs once when the window is created, and the tip is destroyed with the window. The
// layout's theme styles resolve only while the window exists.
TEST_F(DlgStackTest, ThemeStylesAndTheProgramTipLiveWithTheWindow) {
    struct Tip : IToolTip {
        explicit Tip(int& alive) : alive(alive) { ++alive; }
        ~Tip() override { --alive; }
        void UpdateTip(const TipId&, const QRect&, const SStringW&, int) override {}
        void ClearTip() override {}
        void RelayEvent(UINT, const QPoint&, const QPoint&) override {}
        int& alive;
    };
    int tips = 0;
    SetProgramTooltipFactory([&tips](SHostWnd&) { return std::make_unique<Tip>(tips); });
    {
        SDlgBase box(L"LAYOUT:dlg_tip_int");
        ASSERT_NE(box.Create(), 0u);
        EXPECT_EQ(tips, 1);
        EXPECT_TRUE(dynamic_cast<Tip*>(box.GetToolTip()));
        const SAttributes* line = TestApp()->FindStyle(L"cls_tip_txt");
        ASSERT_TRUE(line) << "the layout's own theme styles resolve while it is open";
        auto colour = std::find_if(line->begin(), line->end(),
                                   [](const auto& a) { return a.first == L"colorText"; });
        ASSERT_NE(colour, line->end());
        EXPECT_EQ(colour->second, L"#666666") << "the default theme's text colour";
        box.DestroyWindow();
        EXPECT_EQ(tips, 0);
    }
    SetProgramTooltipFactory(nullptr);
    EXPECT_FALSE(TestApp()->FindStyle(L"cls_tip_txt")) << "the pool leaves with the window";
}

// The receiver answers WM_USER + 5 with 42. Once removed, the same message falls through to the
// default result of 0.
TEST_F(DlgStackTest, ReceiversGetUserMessagesInTurn) {
    struct Receiver : SWindow {
        bool ProcessHostMessage(UINT msg, WPARAM, LPARAM, LRESULT& r) override {
            if (msg != WM_USER + 5)
                return false;
            r = 42;
            return true;
        }
    };
    auto* receiver = new Receiver;
    main.GetRoot()->InsertChild(receiver);
    main.AddReceiver(receiver);
    EXPECT_EQ(main.SendMessage(WM_USER + 5), 42);
    main.RemoveReceiver(receiver);
    EXPECT_EQ(main.SendMessage(WM_USER + 5), 0);
}
} // namespace
