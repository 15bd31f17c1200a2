/*
 * Drives a host window, built from a layout with one control of each kind, through simulated Qt
 * input, and checks which actions raise kit events. Clicks, accelerators, typing, drags and combo
 * picks do; SetWindowText, SetValue, SetCurSel and SetCheck called from code do not. The fixture
 * subscribes one recorder for four event ids on all six named controls, so each of those events
 * lands in `fired` as an (id, source name) pair, in order. Later tests also cover rescaling,
 * attributes set again, events falling through to the host's OnFireEvent, and kill-focus counting.
 */
#include "KitTestApp.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>
#include <gtest/gtest.h>

namespace {
// Sends only a key press, with no release, straight to the given widget, so it arrives whether or
// not that widget has keyboard focus.
void Type(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(
            L"events", "layout=\"vbox\"",
            "<button name=\"btn\" size=\"100,30\" accel=\"esc\">Go</button>"
            "<edit name=\"num\" size=\"100,30\" number=\"1\" maxBuf=\"4\" wantChange=\"1\"/>"
            "<edit name=\"quiet\" size=\"100,30\"/>"
            "<sliderbar name=\"sld\" size=\"200,20\" min=\"0\" max=\"100\"/>"
            "<combobox name=\"cb\" size=\"100,30\"><items><item text=\"a\"/><item "
            "text=\"b\"/></items></combobox>"
            "<check name=\"chk\" size=\"100,20\">Check</check>");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        // All four ids are subscribed on every control, so a control that fires an unexpected id
        // still shows up in `fired` and breaks the size checks.
        for (int id : {EVT_CMD, EVT_RE_NOTIFY, EVT_SLIDER_POS, EVT_CB_SELCHANGE})
            for (const wchar_t* name : {L"btn", L"num", L"quiet", L"sld", L"cb", L"chk"})
                host.FindChildByName(name)->SubscribeEvent(id, [this](EventArgs* e) {
                    // Returning true marks the event as handled here, so it goes no further.
                    fired.push_back({e->id, e->nameFrom});
                    return true;
                });
    }
    SHostWnd host{L"LAYOUT:events"};
    std::vector<std::pair<int, SStringW>> fired;
};

TEST_F(EventTest, ClickAndAcceleratorFireCommandOnce) {
    SWindow* btn = host.FindChildByName(L"btn");
    ClickAt(host.Widget(), btn->GetWindowRect().center());
    // Escape is the button's accel in the layout, so this press is the second EVT_CMD; only its id
    // is checked, not its source.
    Type(host.Widget(), Qt::Key_Escape, QString());
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], std::make_pair(int(EVT_CMD), SStringW(L"btn")));
    EXPECT_EQ(fired[1].first, EVT_CMD);
    // A press that is released outside the button is no click.
    SendMouse(host.Widget(), QEvent::MouseButtonPress, btn->GetWindowRect().center());
    // (390, 290) lies well outside the 100 by 30 button at the top of the vertical layout, so
    // press plus release there must add nothing to the two events already recorded.
    SendMouse(host.Widget(), QEvent::MouseButtonRelease, QPoint(390, 290));
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EventTest, TypedTextNotifiesButCodeWritesDoNot) {
    auto* num = host.FindChildByName2<SEdit>(L"num");
    ASSERT_TRUE(num && num->LineEdit());
    num->SetWindowText(L"12");
    EXPECT_TRUE(fired.empty());
    // Without this, typed digits would not be certain to land after "12".
    num->LineEdit()->end(false); // the caret after the text, as a click there puts it
    Type(num->LineEdit(), Qt::Key_3, "3");
    Type(num->LineEdit(), Qt::Key_A, "a"); // refused: numbers only
    Type(num->LineEdit(), Qt::Key_4, "4");
    // Trace: "12" becomes "123", "a" is refused by number="1", "4" gives "1234", and "5" is
    // refused by maxBuf="4". Only the two accepted keys notify.
    Type(num->LineEdit(), Qt::Key_5, "5"); // refused: at most 4 characters
    EXPECT_EQ(num->GetWindowText(), L"1234");
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], std::make_pair(int(EVT_RE_NOTIFY), SStringW(L"num")));
    // Without a change mask typing fires nothing.
    auto* quiet = host.FindChildByName2<SEdit>(L"quiet");
    // "quiet" has no wantChange attribute, so its text changes but no EVT_RE_NOTIFY is recorded.
    Type(quiet->LineEdit(), Qt::Key_X, "x");
    EXPECT_EQ(quiet->GetWindowText(), L"x");
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EventTest, SliderDragFiresPositionsButSetValueDoesNot) {
    auto* sld = host.FindChildByName2<SSliderBar>(L"sld");
    sld->SetValue(30);
    EXPECT_TRUE(fired.empty());
    QRect r = sld->GetWindowRect();
    // Press at the track's middle, drag 50 px past its right end with the left button held, then
    // release there. The drag yields exactly two EVT_SLIDER_POS events, and a position beyond the
    // track clamps to max="100".
    SendMouse(host.Widget(), QEvent::MouseButtonPress,
              QPoint(r.left() + r.width() / 2, r.center().y()));
    QMouseEvent move(QEvent::MouseMove, QPointF(r.right() + 50, r.center().y()), QPointF(),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.Widget(), &move);
    SendMouse(host.Widget(), QEvent::MouseButtonRelease, QPoint(r.right() + 50, r.center().y()));
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, EVT_SLIDER_POS);
    EXPECT_EQ(sld->GetValue(), 100);
}

TEST_F(EventTest, ComboChoiceFiresButSetCurSelDoesNot) {
    auto* cb = host.FindChildByName2<SComboBox>(L"cb");
    ASSERT_TRUE(cb->ComboBox());
    EXPECT_TRUE(cb->SetCurSel(1));
    // Index 5 is past the two items, so SetCurSel refuses it and returns false; index 1 succeeds
    // silently.
    EXPECT_FALSE(cb->SetCurSel(5));
    EXPECT_TRUE(fired.empty());
    emit cb->ComboBox()->activated(0); // what Qt sends when the user picks an entry
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, EVT_CB_SELCHANGE);
    EXPECT_EQ(cb->GetCurSel(), 0);
    EXPECT_EQ(cb->GetLBText(1), L"b");
}

TEST_F(EventTest, EmbeddedQtFieldsFollowScaleChanges) {
    auto* cb = host.FindChildByName2<SComboBox>(L"cb");
    auto* num = host.FindChildByName2<SEdit>(L"num");
    for (int scale : {150, 125, 200, 100}) {
        host.SetScale(scale);
        // maxBuf is set again after each rescale. For each scale, the embedded Qt widget's font
        // pixel size must match the kit font's.
        num->SetAttribute(L"maxBuf", L"4");
        EXPECT_EQ(cb->ComboBox()->font().pixelSize(), cb->GetFont().pixelSize()) << scale;
        EXPECT_EQ(num->LineEdit()->font().pixelSize(), num->GetFont().pixelSize()) << scale;
    }
    // Turning number off lets letters in. Turning it back on must refuse them again while leaving
    // exactly one QValidator child, not a new one each time.
    num->SetAttribute(L"number", L"0");
    Type(num->LineEdit(), Qt::Key_A, "a");
    EXPECT_EQ(num->GetWindowText(), L"a") << "letters are taken";
    num->SetWindowText(L"");
    num->SetAttribute(L"number", L"1");
    Type(num->LineEdit(), Qt::Key_A, "a");
    EXPECT_EQ(num->GetWindowText(), L"") << "letters are refused again";
    EXPECT_EQ(num->LineEdit()->findChildren<QValidator*>().size(), 1) << "one rule, made once";
}

TEST_F(EventTest, CheckToggledByClickAndSilentlyByCode) {
    SWindow* chk = host.FindChildByName(L"chk");
    // SetCheck from code fires nothing. The click that follows toggles the box off and fires
    // exactly one event.
    chk->SetCheck(true);
    EXPECT_TRUE(fired.empty());
    ClickAt(host.Widget(), chk->GetWindowRect().center());
    EXPECT_FALSE(chk->IsChecked());
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(EventTest, UnhandledEventsReachTheHostMap) {
    struct Host : SHostWnd {
        using SHostWnd::SHostWnd;
        bool OnFireEvent(EventArgs& e) override {
            last = e.nameFrom;
            return true;
        }
        SStringW last;
    } h(L"LAYOUT:events");
    ASSERT_NE(h.Create(), 0u);
    h.UpdateLayout();
    SWindow* btn = h.FindChildByName(L"btn");
    // This handler returns false, so the command counts as unhandled and goes on to the host's
    // OnFireEvent, which records the source name. A nonzero token shows that subscribing by the
    // string name worked.
    int token = btn->SubscribeEvent(L"on_command", [](EventArgs*) { return false; });
    EXPECT_NE(token, 0);
    ClickAt(h.Widget(), btn->GetWindowRect().center());
    EXPECT_EQ(h.last, L"btn");
}
} // namespace

namespace {
TEST_F(EventTest, LeavingAnEditFiresKillFocus) {
    auto* num = host.FindChildByName2<SEdit>(L"num");
    int kills = 0;
    // `++kills > 0` is always true, so each EVT_KILLFOCUS is counted and reported as handled.
    num->SubscribeEvent(EVT_KILLFOCUS, [&kills](EventArgs*) { return ++kills > 0; });
    host.ShowWindow(true);
    QApplication::setActiveWindow(host.Widget());
    num->SetFocus();
    // Waits at most 500 ms. Where the platform never gives the widget focus, the test is skipped
    // rather than failed.
    SpinUntil([&] { return num->IsFocused(); }, 500);
    if (!num->IsFocused())
        GTEST_SKIP() << "this platform gives no keyboard focus";
    EXPECT_EQ(host.GetFocus(), num);
    // Focus moved by code to another edit, then by the user's window away from it.
    auto* quiet = host.FindChildByName2<SEdit>(L"quiet");
    quiet->SetFocus();
    EXPECT_TRUE(SpinUntil([&] { return quiet->IsFocused(); }, 500));
    EXPECT_FALSE(num->IsFocused());
    // Focus set on the QLineEdit directly, not through the kit, must still make num count as
    // focused.
    num->LineEdit()->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return num->IsFocused(); }, 500));
    host.Widget()->setFocus();
    EXPECT_TRUE(SpinUntil([&] { return !num->IsFocused(); }, 500));
    // Pending focus events are flushed before counting. The two losses are to "quiet" and then to
    // the host widget, after which the host reports no focused control.
    QApplication::processEvents();
    EXPECT_EQ(kills, 2) << "one kill-focus per focus loss";
    EXPECT_EQ(host.GetFocus(), nullptr);
}
} // namespace
