#pragma once
// The real editor started on its own desktop (openbox on Xvfb, no
// compositor) with the guide already seen, and where its caption's parts are.
#include "desktop/XDesktop.h"
#include "foundation/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline constexpr char kMainTitle[] = "Tallowmere Audio Editor";
inline constexpr char kBoxTitle[] = "Tips";
inline constexpr char kProgressTitle[] = "progress";
// Where the caption's parts are at 100 %, from the window's top-left or
// top-right corner.
inline constexpr int kCaptionY = 29;
inline constexpr int kMenuFromRight = 132;
inline constexpr int kMinimiseFromRight = 96;
inline constexpr int kMainCloseFromRight = 24;
inline constexpr int kTitleX = 200;
// The start page's big "add files" button, above the window's centre, and
// the Export button, from the window's top-right corner.
inline constexpr int kAddFilesAboveCentre = 60;
inline constexpr int kExportFromRight = 118, kExportY = 89;
// The main window's layout size less the shadow room it drops (9 px a side).
inline constexpr int kPlainWidth = 1002, kPlainHeight = 652;
inline constexpr uint32_t kPlainBorder = 0x999999;

inline bool IsWhite(uint32_t rgb) {
    return (rgb & 0xF0F0F0) == 0xF0F0F0;
}

// A second of 16-bit stereo silence at 8 kHz, as a WAV file's bytes (stereo:
// voice removal takes nothing else).
inline std::string SilentWav() {
    constexpr uint32_t kRate = 8000, kFrameBytes = 4, kDataBytes = kRate * kFrameBytes;
    std::string wav;
    auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += char((value >> (8 * i)) & 0xFF);
    };
    wav += "RIFF";
    put(36 + kDataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(2, 2); // channels
    put(kRate, 4);
    put(kRate * kFrameBytes, 4);
    put(kFrameBytes, 2);
    put(16, 2);
    wav += "data";
    put(kDataBytes, 4);
    return wav + std::string(kDataBytes, '\0');
}

class EditorOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* folder = std::getenv("TME_PROGRAM_DIR"))
            m_program = std::string(folder) + "/TallowmereAudioEditor";
        else
            GTEST_SKIP() << "TME_PROGRAM_DIR names no program folder";
        std::string reason;
        if (!m_desk.Start(reason, m_managerConfig))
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
        std::vector<std::string> env{"DISPLAY=" + m_desk.Display(), "QT_QPA_PLATFORM=xcb",
                                     "XDG_DATA_HOME=" + m_data.Path(),
                                     "XDG_RUNTIME_DIR=" + m_runtime.Path("run"),
                                     "XDG_CONFIG_HOME=" + m_runtime.Path("config"),
                                     // The first start is killed at the end.
                                     "ASAN_OPTIONS=detect_leaks=0"};
        env.insert(env.end(), m_extraEnv.begin(), m_extraEnv.end());
        return SpawnProgram({m_program}, env);
    }

    // A length at 100 % at the scale the editor runs at.
    int Scaled(int px) const { return px * m_scale / 100; }
    QPoint AddFilesButton() const {
        return m_rect.center() - QPoint(0, Scaled(kAddFilesAboveCentre));
    }
    QPoint Caption(int x) const { return {m_rect.left() + x, m_rect.top() + kCaptionY}; }
    QPoint CaptionFromRight(int x) const { return {m_rect.right() - x, m_rect.top() + kCaptionY}; }
    bool Click(QPoint at) { return m_desk.Click(at.x(), at.y()); }

    QPoint At(QPoint inWindow) const { return m_rect.topLeft() + inWindow; }
    // Keys as a person types them, a little apart.
    bool Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> args{"key", "--delay", "50"};
        args.insert(args.end(), keys.begin(), keys.end());
        return m_desk.Xdotool(args);
    }

    // Acts on the window (clicks, keys) until another window is active and
    // `wanted` takes it (any other window when no test is given); that window,
    // 0 when none came. A job's progress window, which may come and go of
    // itself, is never the answer. A repeated act must not open a second
    // window: the test fails unless the one that came is the only one shown
    // of its title (the acting window aside).
    xcb_window_t OpenBy(xcb_window_t window, const std::function<bool()>& act,
                        const std::function<bool(xcb_window_t)>& wanted = {}) {
        xcb_window_t opened = 0;
        const auto came = [&] {
            const xcb_window_t active = m_desk.Active();
            const bool answer = active != window && active != 0 &&
                                m_desk.Name(active) != kProgressTitle &&
                                (!wanted || wanted(active));
            opened = answer ? active : 0;
            return opened != 0;
        };
        if (!m_desk.ActUntil(window, act, came) || !m_desk.SyncWithWindowManager())
            return 0;
        const std::string title = m_desk.Name(opened);
        std::vector<xcb_window_t> same = m_desk.ShownClientsNamed(title);
        same.erase(std::remove(same.begin(), same.end(), window), same.end());
        EXPECT_EQ(same.size(), 1u) << "windows titled \"" << title << "\" came of one act";
        return same.size() == 1 ? opened : 0;
    }
    xcb_window_t OpenFrom(xcb_window_t window, QPoint button,
                          const std::function<bool(xcb_window_t)>& wanted = {}) {
        return OpenBy(
            window, [&] { return Click(button); }, wanted);
    }
    // The dialog a main-window button opens, 0 when none came.
    xcb_window_t OpenFromMain(QPoint button) { return OpenFrom(m_main, button); }
    // The same for a button that works on a selection, with the whole audio
    // selected: Ctrl+A goes before each click, as a person presses it again
    // when the button only says that nothing is selected.
    xcb_window_t OpenOnAllFromMain(QPoint button) {
        return OpenBy(m_main, [&] { return Keys({"ctrl+a"}) && Click(button); });
    }

    // "Check for Updates" from the caption's menu: the program is the newest,
    // and a modal box says so.
    xcb_window_t OpenBox() {
        if (!m_desk.ActUntil(
                m_main, [&] { return Click(CaptionFromRight(kMenuFromRight)); },
                [&] { return !m_desk.UnmanagedShown().empty(); }) ||
            !m_desk.Xdotool({"key", "Down", "Down", "Return"}))
            return 0;
        xcb_window_t box = 0;
        XDesktop::WaitFor([&] { return (box = m_desk.ClientNamed(kBoxTitle)); });
        return box;
    }

    // What the field with the keyboard holds, read as a person reads it:
    // Ctrl+A selects it all, which puts it in the X selection. Empty when no
    // field has the keys (or its text is empty) within a few seconds.
    std::string SelectedField() {
        m_desk.ClearSelection();
        std::string text;
        if (Keys({"ctrl+a"}))
            XDesktop::WaitFor([&] { return !(text = m_desk.Selection()).empty(); }, 5);
        return text;
    }
    // The dialog is active and a field of it has the keys: Ctrl+A selected
    // its text, which is not empty.
    bool FieldHasKeys(xcb_window_t dialog) {
        return m_desk.Active() == dialog && !SelectedField().empty();
    }
    // Types the text over the dialog's field and sees it there, as a person
    // types only into a field that has the keys and looks before Enter: the
    // keys `into` (as Alt and the label's letter) put them there; with none,
    // the typing waits until the field shows it has them. Typed again while
    // the field does not show the text; false when it never did.
    bool TypeInto(xcb_window_t dialog, const std::string& text,
                  const std::vector<std::string>& into = {}) {
        std::vector<std::string> select = into;
        select.push_back("ctrl+a");
        return XDesktop::WaitFor(
            [&] {
                const bool ready =
                    into.empty() ? FieldHasKeys(dialog) : m_desk.Active() == dialog && Keys(select);
                return ready && m_desk.Xdotool({"type", "--delay", "50", text}) &&
                       SelectedField() == text;
            },
            60);
    }

    // Chooses a file in the open dialog the start page's big button shows, as
    // a person would: Alt+N puts the keys in the dialog's name field, the name
    // is typed there and seen, then Enter. The completer's list, when it
    // shows, takes an Enter: Enter is pressed again while the field still
    // holds the name. False when the dialog never came or never went, or when
    // another open dialog is left.
    bool ChooseInOpenDialog(const std::string& path) {
        return ChooseInOpenDialogFrom(m_main, AddFilesButton(), path);
    }
    // The same with the file dialog a click on this button of the window shows.
    bool ChooseInOpenDialogFrom(xcb_window_t window, QPoint button, const std::string& path) {
        const auto isOpenDialog = [&](xcb_window_t active) {
            return m_desk.Name(active) == "Open";
        };
        const xcb_window_t dialog = OpenFrom(window, button, isOpenDialog);
        if (!dialog)
            return false;
        const auto gone = [&] {
            const std::vector<uint32_t> clients = m_desk.Clients();
            return std::find(clients.begin(), clients.end(), dialog) == clients.end();
        };
        const bool chosen = XDesktop::WaitFor(
            [&] {
                if (gone())
                    return true;
                const bool holds = m_desk.Active() == dialog && SelectedField() == path;
                return (holds || TypeInto(dialog, path, {"alt+n"})) && Keys({"Return"}) &&
                       XDesktop::WaitFor(gone, 5);
            },
            90);
        if (!chosen)
            return false;
        const bool alone = !m_desk.ClientNamed("Open");
        EXPECT_TRUE(alone) << "a second open dialog came of one click";
        return alone;
    }

    // Opens a file and waits until the editor has it: the Export button then
    // opens the export dialog, which this returns (0 when it never came).
    xcb_window_t OpenFileAndExport(const std::string& path) {
        if (!ChooseInOpenDialog(path))
            return 0;
        const QPoint exportButton{m_rect.right() - Scaled(kExportFromRight),
                                  m_rect.top() + Scaled(kExportY)};
        // The export dialog bears the main window's title; the open dialog or
        // the progress window may still be up, and the button does nothing
        // until the file is in.
        return OpenFrom(m_main, exportButton,
                        [&](xcb_window_t active) { return m_desk.Name(active) == kMainTitle; });
    }

    // A file of the editor's working folder: step N's audio is "N.pcm".
    std::string Temp(const std::string& name) const {
        return m_data.Path("TallowmereAudioEditor/temp/" + name);
    }
    static std::uintmax_t SizeOf(const std::string& path) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }
    // The step's audio is shown (its peaks are being read) and the progress
    // window has gone, so the main window takes the keys again.
    bool WaitForWorkingFile(int step) {
        return XDesktop::WaitFor([&] {
            return std::filesystem::exists(Temp(std::to_string(step) + ".pcm.block")) &&
                   NoProgressWindow() && m_desk.Active() == m_main;
        });
    }
    bool NoProgressWindow() { return m_desk.ClientNamed(kProgressTitle) == 0; }

    // The box is the active window, above the main window.
    bool BoxOnTop(xcb_window_t box) {
        return XDesktop::WaitFor(
            [&] { return m_desk.Active() == box && m_desk.Above(box, m_main); });
    }

    std::string m_program;
    // More of the editor's environment, set by a test's constructor.
    std::vector<std::string> m_extraEnv;
    int m_scale = 100; // in percent, what m_extraEnv asks for
    // The window manager's settings in place of the system's, set by a test's constructor.
    std::string m_managerConfig;
    XDesktop m_desk;
    ScratchFolder m_data, m_runtime;
    pid_t m_editor = -1;
    xcb_window_t m_main = 0;
    QRect m_rect;
};
