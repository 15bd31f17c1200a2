/*
 * Tests the SDlgTipChina tip box. The checks cover text that looks like markup staying plain text,
 * the box's width and centring at each DPI scale, how long lines and many lines wrap and scroll,
 * which buttons show, the result codes that keys, buttons and window closing give, how Refresh
 * rebuilds the lines, and whether it draws its text, icon and Chinese glyphs. SetUp initialises
 * the program UI before each test, and TearDown clears the DPI source so a scale set by one test
 * does not carry into the next. Modal tests queue their input with a zero-delay single-shot timer
 * before calling DoModal, so the input runs inside the modal loop against the live window.
 */
#include "AppUi.h"
#include "kit/SFontResolver.h"
#include "kit/program/DpiScale.h"
#include "kit/program/SDlgTipChina.h"

#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { InitProgramUi(); }
    void TearDown() override { SetDpiPercentSource(nullptr); }
    // The scroll view named wnd_tip holds one child window per text line, in the order the lines
    // were added.
    static SScrollView* TextArea(SDlgTipChina& box) {
        return box.FindChildByName2<SScrollView>(L"wnd_tip");
    }
    // GetPadding fills four values; the first and third are summed here, and the width checks add
    // that sum to the DPI-scaled minimum width.
    static int RootPadding(SDlgTipChina& box) {
        int pad[4];
        box.GetRoot()->GetPadding(pad);
        return pad[0] + pad[2];
    }
    // Dark pixels inside a rectangle of the rendered box.
    static int DarkPixels(const QImage& img, const QRect& rc) {
        // A pixel counts as dark only if its alpha is above 200 and its gray level is below 160.
        // Both loops include the rectangle's right and bottom, because QRect reports those
        // inclusively.
        int dark = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x)
                if (qAlpha(img.pixel(x, y)) > 200 && qGray(img.pixel(x, y)) < 160)
                    ++dark;
        return dark;
    }
    static QImage Render(SDlgTipChina& box) {
        // Filling with transparent first leaves alpha 0 wherever the box paints nothing, so the
        // opacity checks can tell drawn body from background.
        QImage img(box.Widget()->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        box.Widget()->render(&img);
        return img;
    }
};

// Tag-like text, entities and a comment must reach the line controls verbatim, both as window text
// and as tooltip. Three added lines must give exactly three children, in order.
TEST_F(MessageBoxTest, MarkupInTheTextStaysText) {
    const SStringW tricky[] = {L"<b>bold</b> & \"quoted\"", L"</edit><edit class=\"cls_tip_txt\"/>",
                               L"&amp; <!-- -->"};
    SDlgTipChina box(L"Tips", L"OK", L"");
    for (const SStringW& line : tricky)
        box.AddLine(line);
    ASSERT_NE(box.Create(), 0u);
    SScrollView* area = TextArea(box);
    ASSERT_EQ(area->GetChildrenCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(area->Children()[size_t(i)]->GetWindowText(), tricky[i]);
        EXPECT_EQ(area->Children()[size_t(i)]->GetToolTipText(), tricky[i]);
    }
}

TEST_F(MessageBoxTest, NarrowBoxIsAtLeast320DpWideAtEachScale) {
    // The owner is 900 by 700 and is moved to (100, 60), so the centring check compares against a
    // known, non-origin centre.
    AddTestLayout(L"owner", "", "", "width=\"900\" height=\"700\"");
    SHostWnd owner(L"LAYOUT:owner");
    ASSERT_NE(owner.Create(), 0u);
    owner.MoveWindow(QRect(100, 60, 900, 700));
    for (int percent : {100, 150}) {
        // The lambda captures this loop's percent, so every window created in this pass reports
        // that scale.
        SetDpiPercentSource([percent](HWND) { return percent; });
        SDlgTipChina box(L"Tips", L"Hi", L"", L"", L"OK", L"");
        ASSERT_NE(box.Create(owner.GetHwnd()), 0u);
        EXPECT_EQ(box.GetScale(), percent);
        // At 150 percent the expected width is DpToPx(320, 150) plus the padding sum; each scale
        // is checked against its own conversion.
        EXPECT_EQ(box.GetWindowRect().width(), DpToPx(320, percent) + RootPadding(box)) << percent;
        QPoint offset = box.GetWindowRect().center() - owner.GetWindowRect().center();
        // The Manhattan length lets the centres differ by at most one pixel in total, which allows
        // for rounding an odd difference in size.
        EXPECT_LE(offset.manhattanLength(), 1) << "centred on its owner at " << percent;
    }
}

TEST_F(MessageBoxTest, LongLinesWrapTheAreaAt800AndVisibleLinesScroll) {
    SDlgTipChina wide(L"Tips", L"OK", L"");
    // A single 300-character line is far wider than the limit, so the text area must stop at 800
    // pixels rather than grow to fit.
    wide.AddLine(SStringW(300, L'W'));
    ASSERT_NE(wide.Create(), 0u);
    EXPECT_EQ(TextArea(wide)->GetWindowRect().width(), 800);

    SDlgTipChina many(L"Tips", L"OK", L"");
    for (int i = 0; i < 5; ++i)
        many.AddLine(L"Line " + std::to_wstring(i));
    many.SetVisibleLines(2);
    ASSERT_NE(many.Create(), 0u);
    SScrollView* area = TextArea(many);
    // The line height is taken from the first child; the check assumes every line has that same
    // height.
    int lineHeight = area->Children()[0]->GetWindowRect().height();
    EXPECT_EQ(area->GetWindowRect().height(), 2 * lineHeight);
    EXPECT_TRUE(area->HasScrollBar());
    int in[4];
    area->Children()[0]->GetInset(in);
    // The third inset entry must be 2 plus the scroll bar's width, so the text keeps clear of the
    // bar.
    EXPECT_EQ(in[2], 2 + area->GetScrollBarWidth());
}

TEST_F(MessageBoxTest, EmptyNoCaptionLeavesOkAloneAtTheRight) {
    SDlgTipChina box(L"Tips", L"Exported.", L"", L"icon_success", L"OK", L"");
    ASSERT_NE(box.Create(), 0u);
    // UpdateLayout runs before any positions are read, so the button rectangles reflect the final
    // layout.
    box.UpdateLayout();
    SWindow* no = box.FindChildByName(L"btn_no");
    SWindow* ok = box.FindChildByName(L"btn_ok");
    EXPECT_FALSE(no->IsVisible());
    EXPECT_TRUE(ok->IsVisible());
    int pad[4];
    box.GetRoot()->GetPadding(pad);
    // right() is inclusive, so adding 1 gives the edge. For example, a button starting at x=0 with
    // width 10 has right() 9, and its edge is 10. That edge must sit 30 pixels inside the right
    // padding.
    EXPECT_EQ(ok->GetWindowRect().right() + 1, box.GetWindowRect().width() - pad[2] - 30);
    EXPECT_EQ(ok->GetWindowText(), L"OK");
}

// Escape must end with IDCLOSE, Return with IDOK, and the N key with IDCANCEL.
TEST_F(MessageBoxTest, KeysAndButtonsEndWithTheirCodes) {
    struct Case {
        int key;
        QString text;
        int code;
    };
    for (Case c : {Case{Qt::Key_Escape, "", IDCLOSE},
                   {Qt::Key_Return, "\r", IDOK},
                   {Qt::Key_N, "n", IDCANCEL}}) {
        SDlgTipChina box(L"Tips", L"Close it?", L"", L"icon_question", L"OK", L"No");
        // Capturing by reference is fine because DoModal blocks until the queued key has been
        // delivered and the box has ended.
        QTimer::singleShot(0, [&] {
            QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
            QApplication::sendEvent(box.Widget(), &key);
        });
        EXPECT_EQ(box.DoModal(), c.code) << c.text.toStdString();
    }
}

// Not the No button's code: a question closed from its frame is not a "No".
TEST_F(MessageBoxTest, WindowManagerCloseEndsWithTheCloseCode) {
    SDlgTipChina box(L"Tips", L"Close it?", L"", L"icon_question", L"OK", L"No");
    // close() goes through the window's close event, the same path a title-bar close takes.
    QTimer::singleShot(0, [&] { box.Widget()->close(); });
    EXPECT_EQ(box.DoModal(), IDCLOSE);
}

TEST_F(MessageBoxTest, HandlerReturningFalseKeepsTheBoxOpen) {
    SDlgTipChina box(L"Tips", L"Sure?", L"", L"", L"OK", L"No");
    int asked = 0;
    // The first call makes asked 1, and 1 > 1 is false, so the box stays open. The second call
    // returns true and ends the box.
    box.SetOkHandler([&] { return ++asked > 1; });
    QTimer::singleShot(0, [&] {
        box.FindChildByName(L"btn_ok")->FireCommand();
        EXPECT_TRUE(box.IsModalRunning());
        box.FindChildByName(L"btn_ok")->FireCommand();
    });
    // The code is still IDOK even though the handler refused once. asked being 2 shows the handler
    // ran on each command.
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(asked, 2);
}

TEST_F(MessageBoxTest, RefreshRebuildsWithoutDoublingLines) {
    SDlgTipChina box(L"Tips", L"one", L"two", L"", L"OK", L"");
    ASSERT_NE(box.Create(), 0u);
    box.AddLine(L"three");
    // Refresh rebuilds the lines from the stored list. Three children rather than five shows the
    // old line controls are not kept alongside the new ones.
    box.Refresh();
    EXPECT_EQ(TextArea(box)->GetChildrenCount(), 3);
}

TEST_F(MessageBoxTest, RefreshAfterTheWindowHasGoneDoesNothing) {
    SDlgTipChina box(L"Tips", L"one", L"", L"", L"OK", L"");
    QTimer::singleShot(0, [&] { box.EndDialog(IDOK); });
    EXPECT_EQ(box.DoModal(), IDOK);
    // These changes are made while no window exists; they are only stored until the next run
    // builds its controls.
    box.AddLine(L"two");
    box.SetTitle(L"Later");
    box.Refresh(); // the controls went with the window
    EXPECT_EQ(box.GetRoot(), nullptr);
    // A later run builds from the controls of its own window.
    QTimer::singleShot(0, [&] {
        // The second run builds from the stored "one" and "two", so it has two children. A Refresh
        // inside that run must keep the count at two.
        EXPECT_EQ(TextArea(box)->GetChildrenCount(), 2);
        box.Refresh();
        EXPECT_EQ(TextArea(box)->GetChildrenCount(), 2);
        box.EndDialog(IDOK);
    });
    EXPECT_EQ(box.DoModal(), IDOK);
}

TEST_F(MessageBoxTest, DpiDropRefitsToTheMinimumAtTheNewScale) {
    SetDpiPercentSource([](HWND) { return 150; });
    SDlgTipChina box(L"Tips", L"Hi", L"", L"", L"OK", L"");
    ASSERT_NE(box.Create(), 0u);
    ASSERT_EQ(box.GetWindowRect().width(), DpToPx(320, 150) + RootPadding(box));
    QRect suggested(30, 40, 1, 1);
    // The wParam carries the new DPI in both its high and low words. 120 is 125 percent of the 96
    // base, which GetScale confirms. The 1 by 1 suggested rectangle is not taken as the size: the
    // width check shows the box refits to its own minimum at the new scale.
    box.SendMessage(WM_DPICHANGED, WPARAM(120) << 16 | 120, reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(box.GetScale(), 125);
    EXPECT_EQ(box.GetWindowRect().width(), DpToPx(320, 125) + RootPadding(box));
    // 144 is 150 percent of 96. The width must return exactly to the 150 percent minimum, so
    // scaling down and back up does not drift.
    box.SendMessage(WM_DPICHANGED, WPARAM(144) << 16 | 144, reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(box.GetWindowRect().width(), DpToPx(320, 150) + RootPadding(box));
}

TEST_F(MessageBoxTest, EveryRunAndRefreshAt150PercentHasTheSameSize) {
    SetDpiPercentSource([](HWND) { return 150; });
    struct Case {
        const char* what;
        std::vector<SStringW> lines;
        int visible;
    };
    // visible is passed unchanged to SetVisibleLines. The narrow and wide cases pass -1, and the
    // scrolling case limits the view to two lines.
    const Case cases[] = {{"narrow", {L"Hi"}, -1},
                          {"scrolling", {L"one", L"two", L"three"}, 2},
                          {"wide", {SStringW(300, L'W')}, -1}};
    for (const Case& c : cases) {
        SDlgTipChina box(L"Tips", L"OK", L"");
        for (const SStringW& line : c.lines)
            box.AddLine(line);
        box.SetVisibleLines(c.visible);
        std::vector<std::pair<QSize, QSize>> sizes; // the box's and its text area's
        auto record = [&] {
            sizes.emplace_back(box.GetWindowRect().size(), TextArea(box)->GetWindowRect().size());
        };
        // Each of the two runs records the sizes before and after Refresh plus UpdateLayout,
        // giving four pairs. Every pair must equal the first, so neither a rebuild nor a second
        // run changes the box or its text area.
        for (int run = 0; run < 2; ++run) {
            QTimer::singleShot(0, [&] {
                record();
                box.Refresh();
                box.UpdateLayout();
                record();
                box.EndDialog(IDOK);
            });
            ASSERT_EQ(box.DoModal(), IDOK);
        }
        ASSERT_EQ(sizes.size(), 4u);
        for (size_t i = 1; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].first, sizes[0].first) << c.what << " " << i;
            EXPECT_EQ(sizes[i].second, sizes[0].second) << c.what << " " << i;
        }
        if (std::string(c.what) == "wide") {
            // The wide case's text area is capped at kMaxTextWidth, even at 150 percent.
            EXPECT_EQ(sizes[0].second.width(), SDlgTipChina::kMaxTextWidth);
        }
    }
}

TEST_F(MessageBoxTest, RendersItsTextAndIcon) {
    SDlgTipChina withText(L"Tips", L"It has been successfully exported.", L"", L"icon_success",
                          L"OK", L"");
    SDlgTipChina blank(L"Tips", L"", L"", L"icon_success", L"OK", L"");
    ASSERT_NE(withText.Create(), 0u);
    ASSERT_NE(blank.Create(), 0u);
    // The blank box has the same icon and buttons but an empty line, so it serves as a baseline
    // for the dark-pixel count.
    QImage a = Render(withText), b = Render(blank);
    ASSERT_FALSE(a.isNull());
    // Not blank: the white body and the text are drawn.
    EXPECT_EQ(qAlpha(a.pixel(a.width() / 2, a.height() / 2)), 255);
    QRect line = TextArea(withText)->Children()[0]->GetWindowRect();
    QRect blankLine = TextArea(blank)->Children()[0]->GetWindowRect();
    EXPECT_GT(DarkPixels(a, line), 50);
    // The empty line's rectangle must contain no dark pixels, so the dark pixels counted for the
    // other box come from its text, not the background.
    EXPECT_EQ(DarkPixels(b, blankLine), 0);
    QRect icon = withText.FindChildByName(L"img_tip")->GetWindowRect();
    ASSERT_FALSE(icon.isEmpty());
    // The sample is 6 pixels up and left of the icon's centre. A green channel above the red
    // channel marks the success icon's colour.
    QRgb centre = a.pixel(icon.center() + QPoint(-6, -6));
    EXPECT_GT(qGreen(centre), qRed(centre)) << "the green success icon";
}
TEST_F(MessageBoxTest, ChineseLinesAreDrawnWithRealGlyphs) {
    SDlgTipChina box(L"提示", L"安装失败，请重新安装。", L"", L"icon_fail", L"确定", L"");
    ASSERT_NE(box.Create(), 0u);
    SWindow* line = TextArea(box)->Children()[0].get();
    // The line must use whatever family Arial resolves to, so any Chinese glyphs come from font
    // fallback.
    ASSERT_EQ(line->GetFont().family(), ResolveFontFamily("Arial")) << "the program's default font";
    QTextLayout layout(ToQ(line->GetWindowText()), line->GetFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is a font's missing-glyph slot, so any zero means a character was
            // drawn as an empty box. The message names the fallback font each run came from.
            EXPECT_NE(index, 0u) << "a missing glyph in "
                                 << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    // The string has eleven characters, including two full-width punctuation marks; each must
    // produce exactly one glyph.
    EXPECT_EQ(glyphs, 11);
}
} // namespace
