/*
 * Tests SDlgProgress against its designed layout, its percent display and its cancel handling. The
 * fixture creates and shows a fresh dialog for each test. The cancel button, the close button and
 * a window close each call the cancel callback once and leave the window open. A subclass that
 * records EndDialog shows that the close button's IDCLOSE id never reaches the default ending.
 */
#include "AppUi.h"
#include "app/SDlgProgress.h"
#include "kit/SSliderBar.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        ASSERT_NE(m_dlg.Create(), 0u);
        m_dlg.ShowWindow(true);
    }
    SStringW PercentText() const { return m_dlg.FindChildByName(L"txt_jindu")->GetWindowText(); }
    // slb_jindu is a disabled slider with a range of 0 to 100; it serves only to show progress.
    SSliderBar* Bar() const { return m_dlg.FindChildByName2<SSliderBar>(L"slb_jindu"); }

    SDlgProgress m_dlg;
};

TEST_F(ProgressTest, LaysOutTheWindowAsDesigned) {
    EXPECT_EQ(m_dlg.GetWindowRect().size(), QSize(498, 214));
    EXPECT_EQ(m_dlg.FindChildByName(L"title_name")->GetWindowText(), L"Audio Processing Progress");
    EXPECT_EQ(PercentText(), L"0%");
    ASSERT_NE(Bar(), nullptr);
    int lo = -1, hi = -1;
    Bar()->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_TRUE(Bar()->IsDisabled());
    SWindow* cancel = m_dlg.FindChildByName(L"btn_cancel");
    EXPECT_EQ(cancel->GetWindowText(), L"Cancel");
    EXPECT_EQ(cancel->GetWindowRect().size(), QSize(104, 32));
    QRect root = m_dlg.GetRoot()->GetClientRect();
    // right() and bottom() are inclusive, hence the +1. The cancel button's left edge sits 124
    // pixels from the root's right edge, and its top sits 52 pixels from the root's bottom.
    EXPECT_EQ(root.right() + 1 - cancel->GetWindowRect().left(), 124);
    EXPECT_EQ(root.bottom() + 1 - cancel->GetWindowRect().top(), 52);
}

TEST_F(ProgressTest, PercentShowsInTextAndBar) {
    for (int percent : {0, 37, 100}) {
        m_dlg.SetPercent(percent);
        EXPECT_EQ(PercentText(), std::to_wstring(percent) + L"%");
        EXPECT_EQ(Bar()->GetValue(), percent);
    }
    m_dlg.SetTipText(L"Being exported...");
    EXPECT_EQ(m_dlg.FindChildByName(L"txt_tip")->GetWindowText(), L"Being exported...");
}

TEST_F(ProgressTest, ARepeatedPercentLeavesTheControlsAlone) {
    m_dlg.SetPercent(37);
    m_dlg.FindChildByName(L"txt_jindu")->SetWindowText(L"untouched");
    Bar()->SetValue(5);
    // The controls were changed behind the dialog's back. Because their values survive this second
    // SetPercent(37), setting the same percent again does not write to the controls.
    m_dlg.SetPercent(37);
    EXPECT_EQ(PercentText(), L"untouched");
    EXPECT_EQ(Bar()->GetValue(), 5);
}

TEST_F(ProgressTest, EachCancelOrCloseCallsTheCallbackOnceAndTheWindowStays) {
    int cancels = 0;
    m_dlg.SetCancelCallback([&] { ++cancels; });
    m_dlg.FindChildByName(L"btn_cancel")->FireCommand();
    EXPECT_EQ(cancels, 1);
    m_dlg.FindChildByName(L"btn_close")->FireCommand();
    EXPECT_EQ(cancels, 2);
    m_dlg.Widget()->close();
    EXPECT_EQ(cancels, 3);
    // Three calls, with the window still shown and its handle still valid, mean no path ends or
    // destroys the dialog.
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_NE(m_dlg.GetHwnd(), 0u);
}

// Records what the kit's default handling of the close button's id would do.
class EndRecordingProgress : public SDlgProgress {
public:
    // Recording instead of ending lets the test see any EndDialog call without the window actually
    // going away.
    void EndDialog(int code) override { ended.push_back(code); }
    std::vector<int> ended;
};

TEST(ProgressWindow, TheCloseButtonsIdNeverEndsTheWindow) {
    InitProgramUi();
    EndRecordingProgress dlg;
    ASSERT_NE(dlg.Create(), 0u);
    int cancels = 0;
    dlg.SetCancelCallback([&] { ++cancels; });
    SWindow* close = dlg.FindChildByName(L"btn_close");
    EXPECT_EQ(close->GetID(), IDCLOSE);
    close->FireCommand();
    dlg.FindChildByName(L"btn_cancel")->FireCommand();
    dlg.Widget()->close();
    EXPECT_EQ(cancels, 3);
    // All three paths reach the callback, and ended stays empty.
    EXPECT_TRUE(dlg.ended.empty());
}

TEST_F(ProgressTest, WithoutACallbackCancelAndCloseAreIgnored) {
    m_dlg.FindChildByName(L"btn_cancel")->FireCommand();
    m_dlg.FindChildByName(L"btn_close")->FireCommand();
    // With no callback set, all three paths are ignored rather than closing the window.
    m_dlg.Widget()->close();
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_NE(m_dlg.GetHwnd(), 0u);
}
} // namespace
