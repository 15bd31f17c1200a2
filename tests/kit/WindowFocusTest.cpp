// An edit gets the keyboard focus only from a click, Tab or code: a window
// activated, disabled and enabled again, or losing its focused edit, keeps the
// focus on the window itself, or gives it back to the control that had it.
#include "KitTestApp.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
class WindowFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"focus", "layout=\"vbox\"",
                      "<button name=\"btn\" size=\"100,30\">Go</button>"
                      "<window name=\"box\" size=\"100,30\"><edit name=\"first\" size=\"100,30\"/>"
                      "</window>"
                      "<edit name=\"second\" size=\"100,30\"/>");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        host.ShowWindow(true);
        first = host.FindChildByName2<SEdit>(L"first");
        second = host.FindChildByName2<SEdit>(L"second");
        ASSERT_TRUE(first && first->LineEdit() && second && second->LineEdit());
        for (SEdit* edit : {first, second})
            edit->SubscribeEvent(EVT_SETFOCUS, [this](EventArgs*) { return ++setFocus > 0; });
    }
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    // Qt's own activation, as when a window manager activates the window.
    bool Activate() {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(host.Widget());
        return SpinUntil([&] { return host.Widget()->isActiveWindow(); }, 500);
    }
    bool WindowHoldsTheFocus() const {
        return QApplication::focusWidget() == host.Widget() && !first->IsFocused() &&
               !second->IsFocused() && host.GetFocus() == nullptr;
    }

    SHostWnd host{L"LAYOUT:focus"};
    SEdit* first = nullptr;
    SEdit* second = nullptr;
    int setFocus = 0;
};

TEST_F(WindowFocusTest, ActivationLeavesTheEditsAlone) {
    if (!Activate())
        GTEST_SKIP() << "this platform activates no window";
    EXPECT_TRUE(WindowHoldsTheFocus());
    // Disabled while a dialog runs and enabled again: no edit takes the focus
    // on the way, and none after.
    host.EnableWindow(false);
    host.EnableWindow(true);
    ASSERT_TRUE(Activate());
    EXPECT_TRUE(WindowHoldsTheFocus());
    EXPECT_EQ(setFocus, 0);
}

TEST_F(WindowFocusTest, AnEditAskedForKeepsTheFocusAcrossActivationAndDisabling) {
    QApplication::setActiveWindow(nullptr);
    second->SetFocus(); // asked for while the window is not active
    if (!Activate())
        GTEST_SKIP() << "this platform activates no window";
    EXPECT_TRUE(second->IsFocused());
    host.EnableWindow(false);
    EXPECT_FALSE(second->IsFocused());
    host.EnableWindow(true);
    ASSERT_TRUE(Activate());
    EXPECT_TRUE(second->IsFocused());
    EXPECT_EQ(host.GetFocus(), second);
    // Asked for while the window is disabled: it has the focus once enabled.
    host.EnableWindow(false);
    first->SetFocus();
    host.EnableWindow(true);
    ASSERT_TRUE(Activate());
    EXPECT_TRUE(first->IsFocused());
    EXPECT_FALSE(second->IsFocused());
}

TEST_F(WindowFocusTest, AFocusedEditHiddenOrDisabledHandsTheFocusToTheWindow) {
    if (!Activate())
        GTEST_SKIP() << "this platform activates no window";
    SWindow* box = host.FindChildByName(L"box");
    const std::pair<const char*, std::function<void(bool)>> cases[] = {
        {"hidden", [&](bool on) { box->SetVisible(on); }},
        {"disabled", [&](bool on) { first->EnableWindow(on); }},
    };
    for (const auto& [what, turn] : cases) {
        first->SetFocus();
        ASSERT_TRUE(first->IsFocused()) << what;
        int kills = 0;
        const int token =
            first->SubscribeEvent(EVT_KILLFOCUS, [&kills](EventArgs*) { return ++kills > 0; });
        turn(false);
        host.UpdateLayout();
        EXPECT_TRUE(WindowHoldsTheFocus()) << what << ": the focus went on to the next edit";
        EXPECT_EQ(kills, 1) << what;
        first->UnsubscribeEvent(EVT_KILLFOCUS, token);
        turn(true);
        host.UpdateLayout();
    }
}
} // namespace
