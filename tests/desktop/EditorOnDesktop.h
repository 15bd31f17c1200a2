#pragma once
// The real editor started on its own desktop (openbox on Xvfb, no
// compositor) with the guide already seen, and where its caption's parts are.
#include "desktop/XDesktop.h"
#include "foundation/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

inline constexpr char kMainTitle[] = "Tallowmere Audio Editor";
inline constexpr char kBoxTitle[] = "Tips";
// Where the caption's parts are at 100 %, from the window's top-left or
// top-right corner.
inline constexpr int kCaptionY = 29;
inline constexpr int kMenuFromRight = 132;
inline constexpr int kMinimiseFromRight = 96;
inline constexpr int kTitleX = 200;
// The main window's layout size less the shadow room it drops (9 px a side).
inline constexpr int kPlainWidth = 1002, kPlainHeight = 652;
inline constexpr uint32_t kPlainBorder = 0x999999;

inline bool IsWhite(uint32_t rgb) {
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
