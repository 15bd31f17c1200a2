// The option dialogs' plain border is whole on all four sides at 150 %,
// asked for as Qt's global scale factor: the editor scales in whole pixels,
// so no edge line falls half outside its window.
#include "desktop/EditorOnDesktop.h"

#include <numeric>

namespace {
// At 100 %, from the main window's top-left corner: the toolbar buttons of
// the three dialogs, and a stretch of the waveform to select.
struct EffectButton {
    const char* name;
    int x, y;
};
constexpr EffectButton kEffects[] = {
    {"Rate Change", 700, 539}, {"Pitch Shift", 620, 539}, {"Voice Removal", 381, 539}};
constexpr int kWaveFromX = 68, kWaveToX = 268, kWaveY = 293;
// The export dialog's Cancel at 100 %, from its bottom-right corner.
constexpr int kCancelFromRight = 83, kCancelFromBottom = 37;

} // namespace

class DialogBordersAt150 : public EditorOnDesktop {
protected:
    DialogBordersAt150() {
        m_extraEnv = {"QT_SCALE_FACTOR=1.5"};
        m_scale = 150;
    }

    QPoint OnMain(int x, int y) const {
        return {m_rect.left() + Scaled(x), m_rect.top() + Scaled(y)};
    }
    std::string Arg(int v) const { return std::to_string(v); }

    // A few points along each border line of the shown window are the plain border.
    void ExpectWholeBorder(xcb_window_t window) {
        const QRect box = m_desk.Rect(window);
        // Drawn once the window manager has shown it.
        XDesktop::WaitFor(
            [&] { return m_desk.Pixel(box.left(), box.center().y()) == kPlainBorder; });
        std::vector<std::string> broken;
        auto check = [&](const char* side, int x, int y) {
            if (m_desk.Pixel(x, y) != kPlainBorder)
                broken.push_back(std::string(side) + " at " + Arg(x) + "," + Arg(y) + " ");
        };
        for (int i = 1; i < 4; ++i) {
            const int x = box.left() + box.width() * i / 4, y = box.top() + box.height() * i / 4;
            check("top", x, box.top());
            check("bottom", x, box.bottom());
            check("left", box.left(), y);
            check("right", box.right(), y);
        }
        EXPECT_TRUE(broken.empty()) << std::accumulate(broken.begin(), broken.end(), std::string());
    }
};

TEST_F(DialogBordersAt150, EveryBorderLineOfTheOptionDialogsIsWhole) {
    ScratchFolder audio;
    audio.WriteFile("tone.wav", SilentWav());
    const xcb_window_t exportDialog = OpenFileAndExport(audio.Path("tone.wav"));
    ASSERT_NE(exportDialog, 0u) << "the file never came in";
    ExpectWholeBorder(exportDialog);
    const QRect exportBox = m_desk.Rect(exportDialog);
    const QPoint cancel{exportBox.right() - Scaled(kCancelFromRight),
                        exportBox.bottom() - Scaled(kCancelFromBottom)};
    const auto mainActive = [&] { return m_desk.Active() == m_main; };
    ASSERT_TRUE(m_desk.ActUntil(
        exportDialog, [&] { return Click(cancel); }, mainActive));
    // The effects work on a selection.
    const QPoint from = OnMain(kWaveFromX, kWaveY), to = OnMain(kWaveToX, kWaveY);
    ASSERT_TRUE(m_desk.Drag(from, to));
    for (const EffectButton& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const xcb_window_t dialog = OpenFromMain(OnMain(effect.x, effect.y));
        ASSERT_NE(dialog, 0u) << "the dialog never opened";
        ExpectWholeBorder(dialog);
        ASSERT_TRUE(m_desk.ActUntil(
            dialog, [&] { return Keys({"Escape"}); }, mainActive));
    }
}
