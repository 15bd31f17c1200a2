/*
 * Checks the free helpers of UiHelpers against a small hosted layout: a 100-pixel text, a combo
 * box with items a and b, and an edit inside a window. The checks cover text measuring and
 * ellipsizing, combo selection, keeping an edit's selection, cancelled context menus, rectangle
 * and scale arithmetic, and how windows rescale on a DPI message or a change of screen.
 */
#include "app/UiHelpers.h"
#include "AppUi.h"
#include "kit/MeasureText.h"
#include "kit/program/DpiScale.h"
#include "kit/program/SDlgBaseWnd.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class UiHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        AddTestLayout(
            L"helpers", "",
            "<text name=\"t\" size=\"100,20\"/>"
            "<combobox name=\"cb\" size=\"100,20\"><items><item text=\"a\"/><item "
            "text=\"b\"/></items></combobox>"
            "<window name=\"w\" size=\"100,40\"><edit name=\"e\" size=\"50,20\"/></window>",
            "width=\"200\" height=\"200\"");
        ASSERT_NE(host.Create(), 0u);
        // Laid out first so that controls have their sizes, for example the text's 100-pixel
        // width, before they are measured.
        host.UpdateLayout();
    }
    SHostWnd host{L"LAYOUT:helpers"};
};

TEST_F(UiHelpersTest, MeasureTextSplitsLines) {
    SWindow* t = host.FindChildByName(L"t");
    QFontMetrics fm(t->GetFont());
    // With splitting on, the width is that of the widest line and the height is the line count
    // times the font height; empty text or a null window give 0x0.
    QSize split = MeasureText(L"short\nmuch longer piece", true, t);
    EXPECT_EQ(split.width(), fm.horizontalAdvance("much longer piece"));
    EXPECT_EQ(split.height(), 2 * fm.height());
    EXPECT_EQ(MeasureText(L"", false, t), QSize(0, 0));
    EXPECT_EQ(MeasureText(L"x", false, nullptr), QSize(0, 0));
}

TEST_F(UiHelpersTest, EllipsizeKeepsFittingTextAndEmptiesWhenNothingFits) {
    SWindow* t = host.FindChildByName(L"t");
    EXPECT_EQ(EllipsizeToWidth(t, L"ab"), L"ab");
    // 80 x's overflow 100 pixels, so the result ends in "..." and fits the width.
    SStringW cut = EllipsizeToWidth(t, SStringW(80, L'x'));
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    EXPECT_LE(QFontMetrics(t->GetFont()).horizontalAdvance(ToQ(cut)), 100);
    // At 4 pixels not even the ellipsis fits, so the result is empty.
    t->SetAttribute(L"size", L"4,20");
    host.UpdateLayout();
    EXPECT_EQ(EllipsizeToWidth(t, L"abcdef"), L"");
    // The path is cut in the middle: "..." appears and the file name keeps its leading slash.
    SStringW path = CompactPathToWidth(host.FindChildByName(L"cb"),
                                       L"/home/user/Music/a/very/long/folder/song.mp3");
    EXPECT_NE(path.find(L"..."), SStringW::npos);
    EXPECT_EQ(path.substr(path.size() - 9), L"/song.mp3");
}

TEST_F(UiHelpersTest, ComboSelectionIsKeptAndFoundByText) {
    auto* cb = host.FindChildByName2<SComboBox>(L"cb");
    // A change to -1 makes EnsureComboSelection select item 0 again and return false; a change to
    // a real item returns true.
    EventCBSelChange cleared(cb, -1);
    EXPECT_FALSE(EnsureComboSelection(&cleared));
    EXPECT_EQ(cb->GetCurSel(), 0);
    EventCBSelChange chosen(cb, 1);
    EXPECT_TRUE(EnsureComboSelection(&chosen));
    EXPECT_TRUE(SelectItemByText(cb, L"b"));
    EXPECT_EQ(cb->GetCurSel(), 1);
    // The text must match exactly, case included.
    EXPECT_FALSE(SelectItemByText(cb, L"B"));
}

TEST_F(UiHelpersTest, EditTextKeepsTheSelectionOnlyWhileFocused) {
    auto* e = host.FindChildByName2<SEdit>(L"e");
    // Unfocused, the text is set and 0 is returned; focused, 1 is returned and the selection is
    // adjusted.
    EXPECT_EQ(SetEditTextKeepSelection(e, L"12"), 0);
    EXPECT_EQ(e->GetWindowText(), L"12");
    host.ShowWindow(true);
    host.BringToFront();
    e->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return e->IsFocused(); }));
    e->SetSel(0, 0);
    EXPECT_EQ(SetEditTextKeepSelection(e, L"3456"), 1);
    int start = -1, end = -1;
    e->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4); // an empty selection at 0 becomes the whole new text
}

TEST_F(UiHelpersTest, EditContextMenusAreCancelled) {
    DisableEditContextMenu(host.GetRoot());
    SWindow* e = host.FindChildByName(L"e");
    // The handler that DisableEditContextMenu installs under the root sets the cancel flag.
    EventCtxMenu evt(e, QPoint());
    e->FireEvent(evt);
    EXPECT_TRUE(evt.bCancel);
}

TEST(UiHelpers, ClampScaleAndDpiSteps) {
    QRect rc(0, 0, 110, 20);
    QRect before = rc;
    // A rectangle 110 wide cannot fit in 100, so it is left as it was and false is returned.
    EXPECT_FALSE(ClampRectInto(rc, QRect(0, 0, 100, 100)));
    EXPECT_EQ(rc, before);
    QRect inside(-5, 90, 20, 20);
    // A fitting rectangle is moved inside: x -5 goes to 0 and y 90 to 80 (100 - 20).
    EXPECT_TRUE(ClampRectInto(inside, QRect(0, 0, 100, 100)));
    EXPECT_EQ(inside, QRect(0, 80, 20, 20));
    // Halves round up: 29*150/100 = 43.5 gives 44 and 3*50/100 = 1.5 gives 2.
    EXPECT_EQ(ScalePercent(29, 150), 44);
    EXPECT_EQ(ScalePercent(3, 50), 2);
    // A percent goes down to the step at or below it, 149 to 125 and 320 to 300; below 100 it
    // stays at 100.
    for (auto [percent, step] :
         {std::pair{99, 100}, {110, 100}, {125, 125}, {149, 125}, {150, 150}, {320, 300}})
        EXPECT_EQ(ScaleStep(percent), step) << percent;
    // Scaled by 150 about its centre (200,150), the 200x100 box becomes 300x150 at (50,75).
    EXPECT_EQ(ScaledRectOnCentre(QRect(100, 100, 200, 100), 150), QRect(50, 75, 300, 150));
}

TEST_F(UiHelpersTest, DpiChangeResizesByTheRatioAndMovesToTheSuggestedRect) {
    host.SetScale(150);
    host.UpdateLayout();
    QSize at150 = host.GetWindowRect().size();
    QRect suggested(40, 50, 1, 1);
    // The high word of wParam is 120 DPI, which is 125 percent of 96; the width scales by 125/150,
    // truncated, and the top-left goes to the suggested rect.
    HandleDpiMessage(host, WM_DPICHANGED, WPARAM(120) << 16, reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(host.GetScale(), 125);
    EXPECT_EQ(host.GetWindowRect().topLeft(), QPoint(40, 50));
    EXPECT_EQ(host.GetWindowRect().width(), int(at150.width() * (125.f / 150.f)));
}
TEST(DpiScreen, MovingToAnotherScreenRescalesTheWindow) {
    InitProgramUi();
    AddTestLayout(L"dpi", "", "", "width=\"200\" height=\"100\"");
    // The fixed source makes the window start at 150; clearing it afterwards lets the screen's own
    // DPI decide from then on.
    SetDpiPercentSource([](HWND) { return 150; });
    SDlgBaseWnd wnd(L"LAYOUT:dpi");
    ASSERT_NE(wnd.Create(), 0u);
    SetDpiPercentSource(nullptr);
    ASSERT_EQ(wnd.GetScale(), 150);
    // The window now sits on a screen of 96 DPI.
    emit wnd.Widget()->windowHandle()->screenChanged(QGuiApplication::primaryScreen());
    EXPECT_EQ(wnd.GetScale(), 100);
    EXPECT_EQ(wnd.GetWindowRect().width(), 200);
}
} // namespace
