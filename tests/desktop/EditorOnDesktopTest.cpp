// The real editor on a desktop with a window manager (openbox on Xvfb, no
// compositor): a dialog never falls behind the window it blocks, a second
// start brings the dialog forward, tips stay out of task bars, the main
// window has no shadow band where nothing can draw a shadow, and its close
// button works at once after the open dialog was closed.
#include "desktop/EditorOnDesktop.h"

#include <algorithm>

TEST_F(EditorOnDesktop, WithoutACompositorTheMainWindowHasAPlainBorderAndNoBand) {
    EXPECT_EQ(m_rect.size(), QSize(kPlainWidth, kPlainHeight));
    ASSERT_TRUE(XDesktop::WaitFor([&] {
        return IsWhite(m_desk.Pixel(Caption(3).x(), Caption(3).y()));
    })) << "the caption's white reaches the border: no shadow band";
    for (QPoint inside : {Caption(3), CaptionFromRight(3)})
        EXPECT_TRUE(IsWhite(m_desk.Pixel(inside.x(), inside.y())));
    EXPECT_EQ(m_desk.Pixel(m_rect.left(), Caption(0).y()), kPlainBorder);
    EXPECT_EQ(m_desk.Pixel(m_rect.right(), Caption(0).y()), kPlainBorder);
}

TEST_F(EditorOnDesktop, TipsStayOutOfTaskBarsAndAboveTheMainWindow) {
    const QPoint button = CaptionFromRight(kMinimiseFromRight);
    ASSERT_TRUE(
        m_desk.Xdotool({"mousemove", std::to_string(button.x() - 2), std::to_string(button.y()),
                        "mousemove", std::to_string(button.x()), std::to_string(button.y())}));
    xcb_window_t tip = 0;
    ASSERT_TRUE(XDesktop::WaitFor([&] { return (tip = m_desk.ShownNamed("tooltip")); }))
        << "the minimise button's tip never showed";
    // Not managed: never focused, never in a task bar or pager, above every managed window.
    const std::vector<uint32_t> clients = m_desk.Clients();
    EXPECT_EQ(std::find(clients.begin(), clients.end(), tip), clients.end());
    // The states follow the window's showing.
    EXPECT_TRUE(XDesktop::WaitFor([&] {
        return m_desk.HasAtom(tip, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR") &&
               m_desk.HasAtom(tip, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER");
    }));
    EXPECT_TRUE(m_desk.HasAtom(tip, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLTIP"));
    EXPECT_EQ(m_desk.Active(), m_main);
}

TEST_F(EditorOnDesktop, ABoxStaysAboveTheMainWindowAndKeepsTheFocus) {
    const xcb_window_t box = OpenBox();
    ASSERT_NE(box, 0u) << "no box from the caption's menu";
    EXPECT_EQ(m_desk.Property(box, "WM_TRANSIENT_FOR"), std::vector<uint32_t>{m_main});
    EXPECT_TRUE(m_desk.HasAtom(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(m_desk.HasAtom(box, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    ASSERT_TRUE(BoxOnTop(box));

    // Clicking the main window's caption raises it: its box goes with it.
    ASSERT_TRUE(Click(Caption(kTitleX)));
    ASSERT_TRUE(m_desk.SyncWithWindowManager());
    EXPECT_TRUE(BoxOnTop(box)) << "the box fell behind the main window or lost the focus";

    // A second start while the main window is minimised brings both back, the box on top.
    ASSERT_TRUE(m_desk.Xdotool({"windowminimize", std::to_string(m_main)}));
    ASSERT_TRUE(XDesktop::WaitFor(
        [&] { return m_desk.HasAtom(m_main, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); }));
    const pid_t second = StartEditor();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, std::chrono::seconds(60)), 0);
    EXPECT_TRUE(XDesktop::WaitFor(
        [&] { return !m_desk.HasAtom(m_main, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(BoxOnTop(box)) << "a second start left the box behind or without the focus";
}

TEST_F(EditorOnDesktop, TheCloseButtonRightAfterTheOpenDialogWentByEscapeEndsTheEditor) {
    const xcb_window_t dialog = OpenFromMain(AddFilesButton());
    ASSERT_NE(dialog, 0u) << "no open dialog from Add Files";
    ASSERT_TRUE(m_desk.ActUntil(
        dialog, [&] { return Keys({"Escape"}); }, [&] { return !m_desk.ClientNamed("Open"); }));
    // As soon as the dialog has gone from the screen and the window takes the click.
    ASSERT_TRUE(XDesktop::WaitFor([&] { return m_desk.Active() == m_main; }));
    ASSERT_TRUE(Click(CaptionFromRight(kMainCloseFromRight)));
    const int code = WaitExit(m_editor, std::chrono::seconds(30));
    if (code != -1)
        m_editor = -1; // collected
    EXPECT_EQ(code, 0) << "the click on the close button did not end the editor";
}
