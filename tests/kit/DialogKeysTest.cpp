// A dialog's controls as the keyboard works them: Space, Enter and the arrows
// on each kind of control, the focus kept by clicks on nothing and handed to
// the window by a control that goes, and the mark that shows where it is.
#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SHostDialog.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {
// Every control kind the keyboard tests use, in one column. The radios share group g though each
// sits in its own wrapper window, and OK and Cancel are bound to Enter and Esc. second is the
// field after the buttons, which the focus must never reach on its own.
const char kControls[] =
    "<edit name=\"field\" size=\"100,24\"/>"
    "<text name=\"label\" size=\"100,20\">Label</text>"
    "<check name=\"check\" size=\"100,20\">Check</check>"
    "<window size=\"200,24\"><radio name=\"r1\" group=\"g\" size=\"-2,-2\">One</radio></window>"
    "<window size=\"200,24\"><radio name=\"r2\" group=\"g\" size=\"-2,-2\">Two</radio></window>"
    "<sliderbar name=\"slider\" size=\"200,20\" min=\"0\" max=\"100\"/>"
    "<combobox name=\"list\" size=\"100,24\"><items><item text=\"a\"/><item text=\"b\"/></items>"
    "</combobox>"
    "<window name=\"row\" layout=\"hbox\" size=\"-2,32\" extend_top=\"12\">"
    "  <button name=\"ok\" size=\"80,32\" accel=\"enter\">OK</button>"
    "  <button name=\"cancel\" size=\"80,32\" accel=\"esc\">Cancel</button>"
    "</window>"
    "<edit name=\"second\" size=\"100,24\"/>";

// Qt's own activation, as when a window manager activates the window.
bool Activate(QWidget* window) {
    // Clearing first makes the next call a real change of active window, even when this window was
    // already active.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window);
    // Returns false when the platform never activates the window, and callers then skip the test.
    return SpinUntil([&] { return window->isActiveWindow(); }, 500);
}

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The white background lets the ring test compare pixels against plain white.
        AddTestLayout(L"dialog_keys", "layout=\"vbox\" colorBkgnd=\"#FFFFFF\"", kControls,
                      "width=\"300\" height=\"360\"");
        // Set before Create, so the host is built with the dialog keyboard handling.
        host.SetDialogKeyboard(true);
        // Make uses ASSERT inside a void helper, which returns only from the helper; this wrapper
        // stops SetUp as well.
        ASSERT_NO_FATAL_FAILURE(Make(host));
        if (!Activate(host.Widget()))
            GTEST_SKIP() << "this platform activates no window";
    }
    // Leaves no window active for the next test.
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    // Shown, with its commands and slider moves written to the log.
    void Make(SHostWnd& window) {
        ASSERT_NE(window.Create(), 0u);
        window.UpdateLayout();
        window.ShowWindow(true);
        // Each command is logged by the control's name, and check boxes add their checked state.
        // Radios add it too, because a radio is also of class check, which is why rows read
        // "r2:1".
        for (const wchar_t* name : {L"check", L"r1", L"r2", L"ok", L"cancel"})
            window.FindChildByName(name)->SubscribeEvent(EVT_CMD, [this](EventArgs* e) {
                const bool box = e->sender->IsClass(L"check");
                Log(WideToUtf8(e->nameFrom) +
                    (box ? ":" + std::to_string(e->sender->IsChecked()) : ""));
                // Returning true marks the event as handled.
                return true;
            });
        window.FindChildByName(L"slider")->SubscribeEvent(EVT_SLIDER_POS, [this](EventArgs* e) {
            Log("slider=" + std::to_string(static_cast<EventSliderPos*>(e)->nPos));
            return true;
        });
    }
    // Entries are joined with spaces, so a key that fires two events logs two words and fails a
    // one-entry expectation.
    void Log(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
    SWindow* Control(const wchar_t* name) { return host.FindChildByName(name); }
    static std::string NameOf(const SWindow* w) { return w ? WideToUtf8(w->GetName()) : "<none>"; }
    // The window holds the keys and no control has the focus.
    bool WindowHoldsTheFocus() {
        // Both levels must agree: Qt's focus is on the host widget itself and no kit control is
        // focused.
        return QApplication::focusWidget() == host.Widget() && host.GetFocus() == nullptr;
    }

    // Created in SetUp; each test works on this one host unless it makes its own.
    SHostWnd host{L"LAYOUT:dialog_keys"};
    std::string log;
};

TEST_F(DialogKeysTest, EachKindOfControlDoesWhatItsKeysSay) {
    struct Row {
        const wchar_t* focus;
        int key;
        const char* log;   // what the key did
        const char* after; // the control with the focus then
    };
    const Row rows[] = {
        {L"ok", Qt::Key_Space, "ok", "ok"},
        {L"cancel", Qt::Key_Space, "cancel", "cancel"},
        // Enter presses the focused button, not the default one.
        {L"cancel", Qt::Key_Return, "cancel", "cancel"},
        {L"check", Qt::Key_Space, "check:1", "check"},
        {L"r2", Qt::Key_Space, "r2:1", "r2"},
        {L"r1", Qt::Key_Down, "r2:1", "r2"},
        {L"r1", Qt::Key_Right, "r2:1", "r2"},
        {L"r1", Qt::Key_Up, "r2:1", "r2"}, // round the group
        {L"slider", Qt::Key_Right, "slider=51", "slider"},
        {L"slider", Qt::Key_Up, "slider=51", "slider"},
        {L"slider", Qt::Key_Left, "slider=49", "slider"},
        {L"slider", Qt::Key_Down, "slider=49", "slider"},
        {L"slider", Qt::Key_PageUp, "slider=60", "slider"},
        {L"slider", Qt::Key_PageDown, "slider=40", "slider"},
        {L"slider", Qt::Key_Home, "slider=0", "slider"},
        {L"slider", Qt::Key_End, "slider=100", "slider"},
        // Enter is OK and Esc is Cancel everywhere else.
        {L"check", Qt::Key_Return, "ok", "check"},
        {L"r1", Qt::Key_Return, "ok", "r1"},
        {L"slider", Qt::Key_Return, "ok", "slider"},
        {L"field", Qt::Key_Return, "ok", "field"},
        {L"slider", Qt::Key_Escape, "cancel", "slider"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WideToUtf8(row.focus) + " " + std::to_string(row.key));
        // Each row starts from the same state (slider at 50, check clear, r1 chosen), so the
        // expected values hold. A step of 1 gives 51 or 49, a page of 10 gives 60 or 40, and Home
        // and End reach 0 and 100.
        host.FindChildByName2<SSliderBar>(L"slider")->SetValue(50);
        Control(L"check")->SetCheck(false);
        Control(L"r1")->SetCheck(true);
        Control(row.focus)->FocusForTyping(true);
        // The log is cleared after the setup, so only what the key did is compared.
        log.clear();
        Press(row.key);
        EXPECT_EQ(log, row.log);
        // The focus after the key is checked too: Enter on the check box fires OK yet leaves the
        // check box focused.
        EXPECT_EQ(NameOf(host.GetFocus()), row.after);
    }
    // At the end of its range a slider moves no further and reports nothing.
    host.FindChildByName2<SSliderBar>(L"slider")->SetValue(100);
    Control(L"slider")->FocusForTyping(true);
    log.clear();
    Press(Qt::Key_Right);
    // Nothing is logged because the value did not change.
    EXPECT_EQ(log, "");
}

// Outside dialogs (the main window) a clicked button or slider takes no key:
// the window's own keys act.
TEST_F(DialogKeysTest, OutsideADialogFocusedControlsLeaveTheKeysToTheWindow) {
    // Made without SetDialogKeyboard, so this host is a plain window.
    SHostWnd plain(L"LAYOUT:dialog_keys");
    ASSERT_NO_FATAL_FAILURE(Make(plain));
    // Activated so the keys below go to this window and not to the dialog host made in SetUp.
    ASSERT_TRUE(Activate(plain.Widget()));
    const QPoint cancel = plain.FindChildByName(L"cancel")->GetWindowRect().center();
    ClickAt(plain.Widget(), cancel);
    log.clear();
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Right})
        Press(key);
    // Three keys are pressed, but only Enter's accelerator fires.
    EXPECT_EQ(log, "ok") << "Enter is the window's accelerator, Space and Right do nothing";
    // Even a focused slider takes no arrow key here, so the log stays as it was.
    plain.FindChildByName(L"slider")->SetFocus();
    Press(Qt::Key_Right);
    EXPECT_EQ(log, "ok");
}

TEST_F(DialogKeysTest, ClicksOnNothingKeepTheFocusAndAClickedControlTakesIt) {
    auto* field = host.FindChildByName2<SEdit>(L"field");
    field->FocusForTyping(true);
    // The focus may arrive only after queued events, hence the wait.
    ASSERT_TRUE(SpinUntil([&] { return field->IsFocused(); }, 500));
    const QPoint label = Control(L"label")->GetWindowRect().center();
    // A point five pixels in from the bottom-right corner, below the last control, where no
    // control is hit.
    const QPoint empty(host.Widget()->width() - 5, host.Widget()->height() - 5);
    // Neither the label nor empty space takes the focus, so the field keeps it.
    for (QPoint at : {label, empty}) {
        ClickAt(host.Widget(), at);
        EXPECT_TRUE(field->IsFocused());
        EXPECT_EQ(host.GetFocus(), field);
    }
    for (const wchar_t* name : {L"cancel", L"r2", L"check", L"slider"}) {
        ClickAt(host.Widget(), Control(name)->GetWindowRect().center());
        EXPECT_EQ(NameOf(host.GetFocus()), WideToUtf8(name));
        // The clicked control takes the kit focus while Qt's focus stays on the host widget, which
        // passes the keys on.
        EXPECT_EQ(QApplication::focusWidget(), host.Widget()) << "the window takes its keys";
        ClickAt(host.Widget(), empty);
        // A later click on nothing leaves the clicked control focused.
        EXPECT_EQ(NameOf(host.GetFocus()), WideToUtf8(name));
    }
}

TEST_F(DialogKeysTest, AFocusedControlHiddenOrDisabledHandsTheFocusToTheWindow) {
    auto* second = host.FindChildByName2<SEdit>(L"second");
    // Six control kinds, each taken away in the three ways below.
    for (const wchar_t* name : {L"field", L"list", L"check", L"r1", L"slider", L"cancel"}) {
        SWindow* control = Control(name);
        // Each turn is called with false to take the control away and with true to bring it back;
        // the third hides the control's parent instead.
        const std::pair<const char*, std::function<void(bool)>> turns[] = {
            {"hidden", [&](bool on) { control->SetVisible(on); }},
            {"disabled", [&](bool on) { control->EnableWindow(on); }},
            {"its row hidden", [&](bool on) { control->GetParent()->SetVisible(on); }},
        };
        for (const auto& [what, turn] : turns) {
            SCOPED_TRACE(WideToUtf8(name) + " " + what);
            control->FocusForTyping(true);
            // The focus can move only after queued events, so the test waits for it before going
            // on.
            ASSERT_TRUE(SpinUntil([&] { return host.GetFocus() == control; }, 500));
            int kills = 0;
            // Counts kill-focus events; returning false leaves the event to any other handlers.
            const int token = control->SubscribeEvent(EVT_KILLFOCUS, [&kills](EventArgs*) {
                ++kills;
                return false;
            });
            turn(false);
            // Layout and queued events are run before checking, so the focus move has happened by
            // then.
            host.UpdateLayout();
            QApplication::processEvents();
            EXPECT_TRUE(WindowHoldsTheFocus()) << "focus on " << NameOf(host.GetFocus());
            EXPECT_FALSE(second->IsFocused()) << "the focus went on to the next field";
            // The control is told exactly once that it lost the focus.
            EXPECT_EQ(kills, 1);
            // Unsubscribed before the next turn, because the handler holds a reference to kills, a
            // local of this pass.
            control->UnsubscribeEvent(EVT_KILLFOCUS, token);
            // Brings the control back, so the next turn and the next control start from a shown,
            // enabled tree.
            turn(true);
            host.UpdateLayout();
        }
    }
}

// The mark: a ring outside the focused control with a gap of the window's
// colour, whole pixels at 100 % and 150 %, not cut by a row that fits the
// control tightly, and only while the window is active.
TEST_F(DialogKeysTest, TheFocusedButtonShowsARingThatReadsAtEveryScale) {
    const QColor blue(0x3b, 0x82, 0xf6);
    // Samples the column through the button's centre, the given number of rows above its top edge,
    // from a fresh grab each time.
    auto pixelAbove = [&](int rows) {
        const QRect button = Control(L"ok")->GetWindowRect();
        const QImage image = host.Widget()->grab().toImage();
        return image.pixelColor(button.center().x(), button.top() - rows);
    };
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        // The scale is set and the layout redone, so the gap and width below are in pixels at that
        // scale.
        host.SetScale(scale);
        host.UpdateLayout();
        // The gap and the ring width are each 2 dp, turned into whole pixels at the scale.
        const int gap = DpToPx(2, scale), width = DpToPx(2, scale);
        Control(L"field")->FocusForTyping(true);
        // With the field focused, the row just outside the gap above OK must still be background.
        EXPECT_EQ(pixelAbove(gap + 1), QColor(Qt::white)) << "a ring without focus";
        Control(L"ok")->FocusForTyping(true);
        // The outermost gap row is background.
        EXPECT_EQ(pixelAbove(gap), QColor(Qt::white)) << "no gap";
        for (int row = gap + 1; row <= gap + width; ++row)
            EXPECT_EQ(pixelAbove(row), blue) << "ring row " << row;
        // The first row past the ring must be background again, so the ring has a sharp edge.
        EXPECT_EQ(pixelAbove(gap + width + 1), QColor(Qt::white)) << "a blurred ring";
        // Deactivating the window must hide the ring.
        QApplication::setActiveWindow(nullptr);
        ASSERT_TRUE(SpinUntil([&] { return !host.Widget()->isActiveWindow(); }, 500));
        EXPECT_EQ(pixelAbove(gap + 1), QColor(Qt::white)) << "a ring while inactive";
        // Reactivated so that the next scale starts like the first.
        ASSERT_TRUE(Activate(host.Widget()));
    }
}

// A message box or any dialog over a dialog: once it closes, the control that
// had the focus has it again.
TEST_F(DialogKeysTest, AfterADialogOnTopTheFocusIsWhereItWas) {
    // The top dialog's only button is bound to Esc.
    AddTestLayout(L"dialog_on_top", "layout=\"vbox\"",
                  "<button name=\"close\" id=\"2\" size=\"80,30\" accel=\"esc\">Close</button>");
    SHostDialog outer(L"LAYOUT:dialog_keys");
    std::string focusAfter;
    // The timers take scope as their context, so their lambdas cannot run once scope is gone.
    QObject scope;
    // Queued before DoModal, so it runs inside the outer dialog's modal loop.
    QTimer::singleShot(0, &scope, [&] {
        SWindow* check = outer.FindChildByName(L"check");
        // The click gives the check box the focus, which is the state the focus must come back to.
        ClickAt(outer.Widget(), check->GetWindowRect().center());
        SHostDialog top(L"LAYOUT:dialog_on_top");
        // Queued before the inner DoModal, so it runs in that nested loop.
        QTimer::singleShot(0, &scope, [&] {
            // Esc is pressed only if the top dialog became active; EndDialog follows either way,
            // so the nested loop always ends.
            if (SpinUntil([&] { return top.Widget() && top.Widget()->isActiveWindow(); }, 1000))
                Press(Qt::Key_Escape);
            top.EndDialog(IDCANCEL);
        });
        top.DoModal(outer.GetHwnd());
        // The window manager activates the dialog below again.
        QApplication::setActiveWindow(outer.Widget());
        SpinUntil([&] { return outer.Widget()->isActiveWindow(); }, 1000);
        // The suffix marks the case where the kit focus is right but Qt's keys went elsewhere, so
        // a failure below shows it.
        focusAfter = NameOf(outer.GetFocus()) +
                     (QApplication::focusWidget() == outer.Widget() ? "" : " (keys elsewhere)");
        // Ends the outer loop so that the DoModal below returns.
        outer.EndDialog(IDCANCEL);
    });
    outer.DoModal();
    // Checked after the outer dialog has closed, using the name recorded inside its loop.
    EXPECT_EQ(focusAfter, "check");
}
} // namespace
