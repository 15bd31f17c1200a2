// Numbers typed into an option dialog on a desktop with a window manager reach
// the edit as typed: a rate typed as 0.5 over the field's selected text makes
// the selection twice as long. The length is read from the working files.
#include "desktop/EditorOnDesktop.h"

namespace {
// The main window's Rate Change button at 100 %, from its top-left corner.
constexpr QPoint kRateChange{701, 546};
constexpr int kSeconds = 7;
constexpr double kFrameBytes = 4, kRate = 44100; // 16-bit stereo

class NumbersOnDesktop : public EditorOnDesktop {
protected:
    double SecondsOf(int step) const {
        return SizeOf(Temp(std::to_string(step) + ".pcm")) / kFrameBytes / kRate;
    }
    // The dialog a main-window button opens, once it is the active window.
    bool OpenDialog(QPoint button) {
        const auto opened = [&] {
            const xcb_window_t active = m_desk.Active();
            return active != 0 && active != m_main;
        };
        return Click(m_rect.topLeft() + button) && XDesktop::WaitFor(opened, 5);
    }

    ScratchFolder m_sound;
};

TEST_F(NumbersOnDesktop, RateTimesTypedAsAHalfMakesSevenSecondsFourteen) {
    const std::string sound = m_sound.Path("tone.wav");
    const pid_t sox = SpawnProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", sound,
                                    "synth", std::to_string(kSeconds), "sine", "440", "vol", "0.5"},
                                   {});
    ASSERT_EQ(WaitExit(sox, std::chrono::seconds(60)), 0) << "sox made no sound file";
    ASSERT_TRUE(ChooseInOpenDialog(sound)) << "the open dialog never took the file";
    ASSERT_TRUE(WaitForWorkingFile(0)) << "the file never opened";
    ASSERT_DOUBLE_EQ(SecondsOf(0), kSeconds);

    // All selected, as a person would: Ctrl+A again while the button only
    // shows the tip that nothing is selected.
    ASSERT_TRUE(XDesktop::WaitFor([&] {
        return m_desk.Xdotool({"key", "ctrl+a"}) && OpenDialog(kRateChange);
    })) << "the rate dialog never opened";
    // The dialog opens in Rate Times with its text selected: typed over it.
    ASSERT_TRUE(m_desk.Xdotool({"type", "--delay", "50", "0.5"}));
    ASSERT_TRUE(m_desk.Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitForWorkingFile(1)) << "the rate change ran no job";
    EXPECT_NEAR(SecondsOf(1), 2 * kSeconds, 0.01);
}
} // namespace
