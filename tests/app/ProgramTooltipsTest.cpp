/*
 * After InstallProgramTooltips, a window created from a layout gets an SMgrTooltip. The manager's
 * default tip shows a control's tip text once the mouse has rested over it and the manual clock
 * has been advanced by 300. A mouse press hides the tip, and destroying the window drops the
 * manager. Resetting the factory at the end keeps later tests from getting program tooltips.
 */
#include "app/ProgramTooltips.h"
#include "AppUi.h"
#include "kit/ManualClock.h"
#include "kit/program/SDlgBaseWnd.h"
#include "kit/program/SDlgShared.h"
#include "view/SMgrTooltip.h"

#include <gtest/gtest.h>

namespace {
TEST(ProgramTooltips, ProgramWindowsShowTheirControlsTipsInTheTipWindow) {
    InitProgramUi();
    AddTestLayout(L"tipped", "", "<button name=\"b\" size=\"50,20\" tip=\"Close me\"/>");
    ManualClock clock;
    InstallProgramTooltips();
    {
        SDlgBaseWnd wnd(L"LAYOUT:tipped");
        ASSERT_NE(wnd.Create(), 0u);
        auto* mgr = dynamic_cast<SMgrTooltip*>(wnd.GetToolTip());
        ASSERT_TRUE(mgr);
        SendMouse(wnd.Widget(), QEvent::MouseMove, QPoint(10, 10));
        clock.Advance(300);
        EXPECT_TRUE(mgr->DefaultTip()->IsWindowVisible());
        EXPECT_EQ(mgr->DefaultTip()->GetTipText(), L"Close me");
        SendMouse(wnd.Widget(), QEvent::MouseButtonPress, QPoint(10, 10));
        EXPECT_FALSE(mgr->DefaultTip()->IsWindowVisible());
        SendMouse(wnd.Widget(), QEvent::MouseButtonRelease, QPoint(10, 10));
        wnd.DestroyWindow();
        EXPECT_FALSE(wnd.GetToolTip()) << "the tip goes with the window";
    }
    SetProgramTooltipFactory(nullptr);
}
} // namespace
