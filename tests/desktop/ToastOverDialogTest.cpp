// The toast and the tips stay live while a modal dialog runs: the export
// dialog's toast stays while the pointer is on it and goes once it leaves,
// and the dialog's own tips show.
#include "desktop/EditorOnDesktop.h"

#include <chrono>
#include <thread>

namespace {
// Where the export dialog's parts are at 100 %, from its corners.
constexpr int kNameFieldX = 280, kNameFieldY = 80;
constexpr int kOkFromRight = 203, kOkFromBottom = 37;
constexpr int kCloseFromRight = 25, kCloseY = 17;
constexpr uint32_t kToastPanel = 0x333333;
} // namespace

class ToastOverDialog : public EditorOnDesktop {
protected:
    bool MoveTo(QPoint at) {
        return m_desk.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
    }
};

TEST_F(ToastOverDialog, HoldsWhileThePointerIsOnItAndTheDialogsTipsShow) {
    ScratchFolder audio;
    audio.WriteFile("tone.wav", SilentWav());
    const xcb_window_t dialog = OpenFileAndExport(audio.Path("tone.wav"));
    ASSERT_NE(dialog, 0u) << "no export dialog after opening a file";
    const QRect box = m_desk.Rect(dialog);
    // A "/" makes the name one the dialog refuses with a toast over itself.
    ASSERT_TRUE(Click({box.left() + kNameFieldX, box.top() + kNameFieldY}));
    ASSERT_TRUE(m_desk.Xdotool({"type", "/"}));
    // OK, and the pointer straight on to where the toast comes.
    const QPoint ok{box.right() - kOkFromRight, box.bottom() - kOkFromBottom};
    ASSERT_TRUE(m_desk.Xdotool({"mousemove", std::to_string(ok.x()), std::to_string(ok.y()),
                                "click", "1", "mousemove", std::to_string(box.center().x()),
                                std::to_string(box.center().y())}));
    xcb_window_t toast = 0;
    ASSERT_TRUE(XDesktop::WaitFor([&] { return (toast = m_desk.ShownNamed("tip")); }))
        << "no toast for the refused name";
    const QRect toastRect = m_desk.Rect(toast);
    ASSERT_TRUE(toastRect.contains(box.center()));
    // No compositor: a plain border, and the dark panel square right inside it,
    // once the toast, mapped first, has painted itself.
    const auto panel = [&] { return m_desk.Pixel(toastRect.left() + 1, toastRect.top() + 1); };
    XDesktop::WaitFor([&] { return panel() == kToastPanel; }, 10);
    EXPECT_EQ(panel(), kToastPanel);
    EXPECT_EQ(m_desk.Pixel(toastRect.left(), toastRect.center().y()), kPlainBorder);
    // Left alone it would be gone after 1.5 s; held, it stays, fully opaque.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(m_desk.ShownNamed("tip"), toast) << "the toast went while the pointer was on it";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Qt drops the opacity property of a fully opaque window.
    EXPECT_TRUE(m_desk.Property(toast, "_NET_WM_WINDOW_OPACITY").empty());

    // Off the toast, onto the dialog's close button: the toast goes, the tip shows.
    ASSERT_TRUE(MoveTo({box.right() - kCloseFromRight - 2, box.top() + kCloseY}));
    ASSERT_TRUE(MoveTo({box.right() - kCloseFromRight, box.top() + kCloseY}));
    EXPECT_TRUE(XDesktop::WaitFor([&] { return !m_desk.ShownNamed("tip"); }))
        << "the toast stayed after the pointer left";
    EXPECT_TRUE(XDesktop::WaitFor([&] { return m_desk.ShownNamed("tooltip") != 0; }))
        << "the dialog's close button showed no tip";
    EXPECT_EQ(m_desk.Active(), dialog) << "the dialog lost the keyboard";
}
