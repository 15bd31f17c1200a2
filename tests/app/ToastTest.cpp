/*
 * Drives the one SDlgTooltip instance under a ManualClock: each fixture makes an owner window and
 * creates the toast over it hidden, and tests move time only in whole kTickMs steps. They read
 * back visibility, opacity, remaining time, line count and the toast's centre against the window
 * it should sit over. The toast is destroyed after every test so that the next SetUp creates it
 * anew.
 */
#include "AppUi.h"
#include "app/SDlgTooltip.h"
#include "kit/ManualClock.h"
#include "kit/program/CDlgStack.h"
#include "kit/program/SDlgTipChina.h"
#include "view/ViewControls.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        RegisterViewControls(*TestApp());
        AddTestLayout(L"toast_owner", "", "", "width=\"900\" height=\"600\"");
        ASSERT_NE(m_owner.Create(), 0u);
        m_owner.MoveWindow(QRect(50, 40, 900, 600));
        ASSERT_NE(Toast()->Create(m_owner.GetHwnd()), 0u);
        // Hidden so that each test starts with no toast on screen.
        Toast()->ShowWindow(false);
    }
    void TearDown() override { Toast()->DestroyWindow(); }

    static SDlgTooltip* Toast() { return SDlgTooltip::Instance(); }
    // The opacity the window is drawn with, 0..255.
    static int Opacity() { return int(std::lround(Toast()->Widget()->windowOpacity() * 255)); }
    static bool Shown() { return Toast()->IsWindowVisible(); }
    static int LineCount() { return Toast()->FindChildByName(L"wnd_tip")->GetChildrenCount(); }
    static QPoint CentreOffset(const SHostWnd& over) {
        return Toast()->GetWindowRect().center() - over.GetWindowRect().center();
    }
    // The toast's countdown is read from this clock, so time passes only here: n ticks are n times
    // kTickMs milliseconds.
    void Ticks(int n) { m_clock.Advance(std::int64_t(n) * SDlgTooltip::kTickMs); }
    void Hover(bool over) {
        // Enter and Leave are sent straight to the toast widget, so no real pointer is needed to
        // hover.
        QEvent e(over ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(Toast()->Widget(), &e);
    }

    ManualClock m_clock;
    SHostWnd m_owner{L"LAYOUT:toast_owner"};
};

struct FadeCase {
    int remaining;
    int opacity;
};
// Each row pairs the remaining time in ms with the opacity expected then. The toast stays fully
// opaque down to 750 ms, then falls as 255*remaining/750 truncated: 600 gives 204, 740 gives 251
// and 375 gives 127.
const FadeCase kFade[] = {{760, 255}, {750, 255}, {740, 251}, {600, 204}, {375, 127}, {10, 3}};

TEST(ToastFade, OpacityFollowsTheRemainingTime) {
    for (FadeCase c : kFade)
        EXPECT_EQ(SDlgTooltip::OpacityAt(c.remaining), c.opacity) << c.remaining;
}

TEST_F(ToastTest, StaysOpaqueThenFadesToHiddenAfterExactly150Ticks) {
    Toast()->ShowToast(L"Please select a part of audio!", L"icon_tip");
    int elapsed = 0;
    for (FadeCase c : kFade) {
        // Rows whose time is not a whole number of ticks can't be reached with the clock and are
        // checked only through OpacityAt above.
        if (c.remaining % SDlgTooltip::kTickMs)
            continue; // between ticks

        // Ticks from the show to this row; only the difference from the ticks already run is
        // advanced.
        int ticks = (SDlgTooltip::kShowMs - c.remaining) / SDlgTooltip::kTickMs;
        Ticks(ticks - elapsed);
        elapsed = ticks;
        EXPECT_EQ(Toast()->RemainingMs(), c.remaining);
        EXPECT_TRUE(Shown()) << c.remaining;
        EXPECT_EQ(Opacity(), c.opacity) << c.remaining;
    }
    // The next tick ends the countdown: the toast hides and RemainingMs is back at the full
    // kShowMs for the next show.
    Ticks(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Toast()->RemainingMs(), SDlgTooltip::kShowMs);
    Ticks(200);
    EXPECT_FALSE(Shown());
}

TEST_F(ToastTest, HoveringFreezesAtAnyTickAndLeavingResumes) {
    // Hovers at the first tick, mid-way and late in the fade.
    for (int at : {1, 80, 140}) {
        Toast()->ShowToast(L"Saved", L"icon_success");
        Ticks(at);
        int opacity = Opacity();
        Hover(true);
        // While hovered, even 1000 ticks change neither the remaining time nor the opacity.
        Ticks(1000);
        EXPECT_TRUE(Shown()) << at;
        EXPECT_EQ(Toast()->RemainingMs(), SDlgTooltip::kShowMs - at * SDlgTooltip::kTickMs);
        EXPECT_EQ(Opacity(), opacity);
        Hover(false);
        // After leaving, the countdown resumes where it froze, so 150 unhovered ticks in all end
        // it: with at = 80, 69 more stay shown and the 70th hides.
        Ticks(150 - at - 1);
        EXPECT_TRUE(Shown()) << at;
        Ticks(1);
        EXPECT_FALSE(Shown()) << at;
    }
}

TEST_F(ToastTest, ASecondShowInMidFadeIsOpaqueAndLastsAFullCountdown) {
    Toast()->ShowToast(L"First", L"icon_tip");
    Ticks(120);
    ASSERT_LT(Opacity(), 255);
    // A show in mid-fade restores full opacity, replaces the text and icon skin and restarts the
    // countdown, so 149 more ticks stay shown and the 150th hides.
    Toast()->ShowToast(L"Second", L"icon_fail");
    EXPECT_EQ(Opacity(), 255);
    EXPECT_EQ(Toast()->FindChildByName(L"wnd_tip")->Children()[0]->GetWindowText(), L"Second");
    EXPECT_EQ(Toast()->FindChildByName(L"img_tip")->GetAttribute(L"skin"), L"icon_fail");
    Ticks(149);
    EXPECT_TRUE(Shown());
    Ticks(1);
    EXPECT_FALSE(Shown());
}

TEST_F(ToastTest, LinesFollowTheTextsAndAnEmptySecondLineShowsOne) {
    // An empty second text leaves one line in wnd_tip, not an empty second one.
    Toast()->ShowToastLines(L"Tips", L"", L"icon_tip");
    EXPECT_EQ(LineCount(), 1);
    Toast()->ShowToastLines(L"Please select a part of audio!",
                            L"Tip: Ctrl + A can select all audio", L"icon_tip");
    EXPECT_EQ(LineCount(), 2);
    int twoLines = Toast()->GetWindowRect().height();
    // Text is shown as it is, not as markup, and one line makes the window shorter than two.
    Toast()->ShowToast(L"<b>not markup</b>", L"icon_tip");
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(Toast()->FindChildByName(L"wnd_tip")->Children()[0]->GetWindowText(),
              L"<b>not markup</b>");
    EXPECT_LT(Toast()->GetWindowRect().height(), twoLines);
}

TEST_F(ToastTest, OneLineCentresOnTheParentTwoLinesOnTheOpenDialog) {
    // The owner is both the parent and the registered dialog here, so one-line and two-line toasts
    // both centre on it, within a pixel of rounding.
    CDlgStack::Instance()->AddWindow(m_owner.GetHwnd());
    m_owner.ShowWindow(true);
    Toast()->ShowToast(L"One", L"icon_tip");
    EXPECT_LE(CentreOffset(m_owner).manhattanLength(), 1);
    Toast()->ShowToastLines(L"One", L"Two", L"icon_tip");
    EXPECT_LE(CentreOffset(m_owner).manhattanLength(), 1);

    SDlgTipChina box(L"Tips", L"A question", L"", L"", L"OK", L"");
    // DoModal runs its own loop, so this zero timer fires inside it while the box is open and then
    // ends it with IDOK.
    QTimer::singleShot(0, [&] {
        box.MoveWindow(QRect(600, 500, box.GetWindowRect().width(), 200));
        // With the box open, ShowToastLines centres on the box even with one line, while ShowToast
        // stays on the parent.
        Toast()->ShowToastLines(L"Over the box", L"", L"icon_tip");
        EXPECT_LE(CentreOffset(box).manhattanLength(), 1);
        Toast()->ShowToast(L"Over the parent", L"icon_tip");
        EXPECT_LE(CentreOffset(m_owner).manhattanLength(), 1);
        box.EndDialog(IDOK);
    });
    EXPECT_EQ(box.DoModal(m_owner.GetHwnd()), IDOK);
    // Unregistered so later tests do not find the owner in the stack.
    CDlgStack::Instance()->RemoveWindow(m_owner.GetHwnd());
}

TEST_F(ToastTest, NeverTakesTheFocusFromTheMainWindow) {
    m_owner.BringToFront();
    ASSERT_TRUE(SpinUntil([&] { return QApplication::activeWindow() == m_owner.Widget(); }));
    Toast()->ShowToast(L"Please stop the audio playback and try it again!", L"icon_tip");
    QApplication::processEvents();
    EXPECT_TRUE(Shown());
    // The window flag is what keeps the owner active while the toast shows.
    EXPECT_TRUE(Toast()->Widget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(QApplication::activeWindow(), m_owner.Widget());
}
} // namespace
