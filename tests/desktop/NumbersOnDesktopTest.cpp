// Numbers typed into an option dialog on a desktop with a window manager reach
// the edit as typed and are held to the range only once Enter takes them: a
// rate typed as 0.5 over the field's selected text makes the selection twice
// as long, one typed as 0.05 (below the least, 0.1) ten times as long. The
// length is read from the working files.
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
    // Opens a tone of kSeconds, selects it all, types the rate times into the
    // rate dialog key by key and presses Enter; the length comes out as step 1.
    void ChangeRateTyped(const std::string& times) {
        const std::string sound = m_sound.Path("tone.wav");
        const pid_t sox =
            SpawnProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", sound, "synth",
                          std::to_string(kSeconds), "sine", "440", "vol", "0.5"},
                         {});
        ASSERT_EQ(WaitExit(sox, std::chrono::seconds(60)), 0) << "sox made no sound file";
        ASSERT_TRUE(ChooseInOpenDialog(sound)) << "the open dialog never took the file";
        ASSERT_TRUE(WaitForWorkingFile(0)) << "the file never opened";
        ASSERT_DOUBLE_EQ(SecondsOf(0), kSeconds);

        const xcb_window_t dialog = OpenOnAllFromMain(At(kRateChange));
        ASSERT_NE(dialog, 0u) << "the rate dialog never opened";
        // The dialog opens in Rate Times with its text selected: typed over it.
        ASSERT_TRUE(TypeInto(dialog, times)) << "the rate field never showed " << times;
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(WaitForWorkingFile(1)) << "the rate change ran no job";
    }

    ScratchFolder m_sound;
};

TEST_F(NumbersOnDesktop, RateTimesTypedAsAHalfMakesSevenSecondsFourteen) {
    ASSERT_NO_FATAL_FAILURE(ChangeRateTyped("0.5"));
    EXPECT_NEAR(SecondsOf(1), 2 * kSeconds, 0.01);
}

TEST_F(NumbersOnDesktop, RateTimesTypedBelowTheLeastTakesTheLeast) {
    ASSERT_NO_FATAL_FAILURE(ChangeRateTyped("0.05"));
    EXPECT_NEAR(SecondsOf(1), 10 * kSeconds, 0.01);
}
} // namespace
