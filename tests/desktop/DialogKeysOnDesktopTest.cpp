// The option dialogs by keyboard on a desktop with a window manager: after the
// mix dialog's own file chooser the keys alone reach the volume, and a click
// on the volume dialog's empty part leaves the typing in its field. What the
// dialog did is read from the newest working file's loudest sample.
#include "desktop/EditorOnDesktop.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {
// At 100 %, from the main window's top-left corner: the Mix and Volume
// buttons; in the dialogs centred on it, the mix dialog's folder button and a
// point of the focus mark above it, and an empty point of the volume dialog,
// left of its OK.
constexpr QPoint kMix{517, 107};
constexpr QPoint kVolume{300, 546};
constexpr QPoint kMixFolder{688, 314};
constexpr QPoint kMixFolderMark{688, 294};
constexpr uint32_t kFocusMark = 0x3B82F6;
constexpr QPoint kVolumeEmpty{400, 409};
// The tones' amplitude: half of full scale.
constexpr int kTonePeak = 16384;

class DialogKeysOnDesktop : public EditorOnDesktop {
protected:
    // A 2-second 44.1 kHz stereo file: a tone at half of full scale, or silence.
    std::string MakeSound(const std::string& name, bool tone) {
        const std::string path = m_sound.Path(name);
        std::vector<std::string> args{"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path};
        if (tone)
            args.insert(args.end(), {"synth", "2", "sine", "440", "vol", "0.5"});
        else
            args.insert(args.end(), {"trim", "0", "2"});
        const pid_t sox = SpawnProgram(args, {});
        return WaitExit(sox, std::chrono::seconds(60)) == 0 ? path : std::string();
    }

    // Opens the file; the dialogs are then opened on the whole audio.
    void Open(const std::string& path) {
        ASSERT_FALSE(path.empty()) << "sox made no sound file";
        ASSERT_TRUE(ChooseInOpenDialog(path)) << "the open dialog never took the file";
        ASSERT_TRUE(WaitForWorkingFile(0)) << "the file never opened";
    }

    // The loudest sample of the step's audio.
    int Peak(int step) const {
        std::ifstream in(Temp(std::to_string(step) + ".pcm"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        int peak = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            peak = std::max(peak, std::abs(int(std::int16_t((std::uint8_t(bytes[i + 1]) << 8) |
                                                            std::uint8_t(bytes[i])))));
        return peak;
    }

    ScratchFolder m_sound;
};

TEST_F(DialogKeysOnDesktop, AfterTheMixChooserTheKeysAloneSetTheVolume) {
    const std::string tone = MakeSound("tone.wav", true);
    ASSERT_NO_FATAL_FAILURE(Open(MakeSound("silence.wav", false)));
    const xcb_window_t dialog = OpenOnAllFromMain(At(kMix));
    ASSERT_NE(dialog, 0u) << "no mix dialog";
    ASSERT_TRUE(ChooseInOpenDialogFrom(dialog, At(kMixFolder), tone))
        << "the chooser never took the file";
    // The dialog is active again and the folder button shows the focus, as a
    // person sees it before typing.
    ASSERT_TRUE(XDesktop::WaitFor([&] {
        const QPoint mark = At(kMixFolderMark);
        return m_desk.Active() == dialog && m_desk.Pixel(mark.x(), mark.y()) == kFocusMark;
    })) << "the folder button does not show the focus";
    // From the folder button: the slider, then the volume's field.
    ASSERT_TRUE(Keys({"Tab", "Tab", "5", "0", "Return"}));
    ASSERT_TRUE(WaitForWorkingFile(1)) << "the mix dialog ran no job";
    EXPECT_NEAR(Peak(1), kTonePeak / 2, kTonePeak / 20) << "not mixed at half";
}

TEST_F(DialogKeysOnDesktop, AClickOnNothingLeavesTheVolumeFieldTyping) {
    ASSERT_NO_FATAL_FAILURE(Open(MakeSound("tone.wav", true)));
    const xcb_window_t dialog = OpenOnAllFromMain(At(kVolume));
    ASSERT_NE(dialog, 0u) << "no volume dialog";
    // The field opens with the keys, its text selected: typed once it shows them.
    ASSERT_TRUE(XDesktop::WaitFor([&] { return FieldHasKeys(dialog); }, 60))
        << "the volume field never took the keys";
    ASSERT_TRUE(Click(At(kVolumeEmpty)));
    ASSERT_TRUE(Keys({"3", "0"}));
    ASSERT_EQ(SelectedField(), "30") << "the click took the keys from the field";
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(WaitForWorkingFile(1)) << "the volume dialog ran no job";
    EXPECT_NEAR(Peak(1), kTonePeak * 30 / 100, kTonePeak / 50) << "not 30 %";
}
} // namespace
