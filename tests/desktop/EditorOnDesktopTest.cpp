// The real editor on a desktop with a window manager (openbox on Xvfb, no
// compositor): a dialog never falls behind the window it blocks, a second
// start brings the dialog forward, tips stay out of task bars, and the main
// window has no shadow band where nothing can draw a shadow.
#include "desktop/XDesktop.h"
#include "foundation/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
constexpr char kMainTitle[] = "Tallowmere Audio Editor";
constexpr char kBoxTitle[] = "Tips";
// Where the caption's parts are at 100 %, from the window's top-left or
// top-right corner.
constexpr int kCaptionY = 29;
constexpr int kMenuFromRight = 132;
constexpr int kMinimiseFromRight = 96;
constexpr int kTitleX = 200;
// The main window's layout size less the shadow room it drops (9 px a side).
constexpr int kPlainWidth = 1002, kPlainHeight = 652;
constexpr uint32_t kPlainBorder = 0x999999;

bool IsWhite(uint32_t rgb) {
    return (rgb & 0xF0F0F0) == 0xF0F0F0;
}

class EditorOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* folder = std::getenv("TME_PROGRAM_DIR"))
            m_program = std::string(folder) + "/TallowmereAudioEditor";
        else
            GTEST_SKIP() << "TME_PROGRAM_DIR names no program folder";
        std::string reason;
        if (!m_desk.Start(reason))
            GTEST_SKIP() << reason;
        namespace fs = std::filesystem;
        fs::create_directories(m_data.Path("TallowmereAudioEditor/temp"));
        fs::create_directories(m_runtime.Path("run"));
        fs::permissions(m_runtime.Path("run"), fs::perms::owner_all);
        // The guide already seen, so the start goes straight to the main window.
        const std::u16string ini = u"\xFEFF[App]\r\nguide=1\r\n";
        m_data.WriteFile("TallowmereAudioEditor/config.ini",
                         std::string(reinterpret_cast<const char*>(ini.data()), ini.size() * 2));
        m_editor = StartEditor();
        ASSERT_GT(m_editor, 0);
        ASSERT_TRUE(XDesktop::WaitFor([&] { return (m_main = m_desk.ClientNamed(kMainTitle)); }))
            << "the main window never appeared";
        ASSERT_TRUE(XDesktop::WaitFor([&] { return m_desk.Active() == m_main; }));
        m_rect = m_desk.Rect(m_main);
    }

    void TearDown() override { KillProcess(m_editor); }

    pid_t StartEditor() {
        return SpawnProgram({m_program}, {"DISPLAY=" + m_desk.Display(), "QT_QPA_PLATFORM=xcb",
                                          "XDG_DATA_HOME=" + m_data.Path(),
                                          "XDG_RUNTIME_DIR=" + m_runtime.Path("run"),
                                          "XDG_CONFIG_HOME=" + m_runtime.Path("config"),
                                          // The first start is killed at the end.
                                          "ASAN_OPTIONS=detect_leaks=0"});
    }

    QPoint Caption(int x) const { return {m_rect.left() + x, m_rect.top() + kCaptionY}; }
    QPoint CaptionFromRight(int x) const { return {m_rect.right() - x, m_rect.top() + kCaptionY}; }
    bool Click(QPoint at) { return m_desk.Click(at.x(), at.y()); }

    // "Check for Updates" from the caption's menu: the program is the newest,
    // and a modal box says so.
    xcb_window_t OpenBox() {
        if (!Click(CaptionFromRight(kMenuFromRight)) ||
            !XDesktop::WaitFor([&] { return !m_desk.UnmanagedShown().empty(); }) ||
            !m_desk.Xdotool({"key", "Down", "Down", "Return"}))
            return 0;
        xcb_window_t box = 0;
        XDesktop::WaitFor([&] { return (box = m_desk.ClientNamed(kBoxTitle)); });
        return box;
    }

    // The box is the active window, above the main window.
    bool BoxOnTop(xcb_window_t box) {
        return XDesktop::WaitFor(
            [&] { return m_desk.Active() == box && m_desk.Above(box, m_main); });
    }

    std::string m_program;
    XDesktop m_desk;
    ScratchFolder m_data, m_runtime;
    pid_t m_editor = -1;
    xcb_window_t m_main = 0;
    QRect m_rect;
};
} // namespace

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
    ASSERT_TRUE(XDesktop::WaitFor([&] {
        for (xcb_window_t shown : m_desk.UnmanagedShown())
            if (m_desk.Name(shown) == "tooltip")
                tip = shown;
        return tip != 0;
    })) << "the minimise button's tip never showed";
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
