// The main window's keys act on the audio on a desktop with a window manager:
// no edit takes the keyboard when a window is activated, and a click on the
// waveform takes it out of an edit. What a key did is read from the working
// files: a copy writes the selected audio to the clip file, a cut writes a
// shorter working file.
#include "desktop/EditorOnDesktop.h"

#include <charconv>
#include <filesystem>
#include <sys/stat.h>
#include <tuple>

namespace {
namespace fs = std::filesystem;

// Where the main window's parts are at 100 %, from its top-left corner.
constexpr QPoint kStartMinutes{849, 147};
constexpr int kWaveY = 330, kWaveLeft = 100, kWaveRight = 300;
constexpr QPoint kVolume{300, 546};
constexpr QPoint kTempo{541, 546};
// The volume dialog, centred on the main window: a point on its slider right of
// the value it opens with, and its OK button.
constexpr QPoint kVolumeSlider{611, 341};
constexpr QPoint kVolumeOk{542, 409};

class KeysOnDesktop : public EditorOnDesktop {
protected:
    void SetUp() override {
        EditorOnDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string sound = m_sound.Path("tone.wav");
        const pid_t sox = SpawnProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", sound,
                                        "synth", "10", "sine", "440", "vol", "0.5"},
                                       {});
        ASSERT_EQ(WaitExit(sox, std::chrono::seconds(60)), 0) << "sox made no sound file";
        ASSERT_NO_FATAL_FAILURE(OpenFile(sound));
    }

    void OpenFile(const std::string& path) {
        ASSERT_TRUE(ChooseInOpenDialog(path)) << "the open dialog never took the file";
        ASSERT_TRUE(WaitForWorkingFile(0))
            << "the file never opened; active: " << m_desk.Name(m_desk.Active())
            << ", working audio: " << AudioSize() << " bytes";
    }

    bool ClickIn(QPoint inWindow) { return Click(At(inWindow)); }
    bool SelectPart() {
        const QPoint from = At({kWaveLeft, kWaveY}), to = At({kWaveRight, kWaveY});
        return m_desk.Drag(from, to);
    }

    // The working file with the highest number: the newest step's audio.
    int NewestStep() const {
        int newest = -1;
        for (const auto& entry : fs::directory_iterator(Temp(""))) {
            const std::string name = entry.path().filename().string();
            int step = -1;
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), step);
            if (error == std::errc() && std::string(end) == ".pcm")
                newest = std::max(newest, step);
        }
        return newest;
    }
    std::uintmax_t AudioSize() const { return SizeOf(Temp(std::to_string(NewestStep()) + ".pcm")); }
    std::uintmax_t ClipSize() const { return SizeOf(Temp("copy.pcm")); }
    // Which clip file is there: each copy or cut writes a new file in its place.
    std::tuple<ino_t, std::int64_t, std::int64_t> ClipStamp() const {
        struct stat info {};
        if (stat(Temp("copy.pcm").c_str(), &info) != 0)
            return {};
        return {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }

    // A dialog opened by these steps on the main window, then its end by these
    // keys or clicks.
    bool RunDialog(const std::function<bool()>& open, const std::function<bool()>& end) {
        const xcb_window_t dialog = OpenBy(m_main, open);
        return dialog && m_desk.ActUntil(dialog, end, [&] { return m_desk.Active() == m_main; });
    }

    // Ctrl+A then Ctrl+C: the clip file holds the whole audio.
    void ExpectSelectAllSelectsTheAudio(const char* after) {
        const auto before = ClipStamp();
        ASSERT_TRUE(Keys({"ctrl+a", "ctrl+c"}));
        EXPECT_TRUE(XDesktop::WaitFor([&] {
            return ClipStamp() != before && ClipSize() == AudioSize();
        })) << "after "
            << after << ", Ctrl+A did not select the whole audio (clip " << ClipSize()
            << " bytes, audio " << AudioSize() << ")";
    }

    ScratchFolder m_sound;
};

TEST_F(KeysOnDesktop, AfterDialogsAndJobsTheKeysActOnTheAudio) {
    ExpectSelectAllSelectsTheAudio("opening a file");

    // A selection, a dialog cancelled, then Ctrl+X: the audio loses exactly the
    // clip the cut took, the part dragged, so no field's text was cut instead.
    const std::uintmax_t whole = AudioSize();
    ASSERT_TRUE(RunDialog([&] { return SelectPart() && ClickIn(kTempo); },
                          [&] { return Keys({"Escape"}); }));
    ASSERT_TRUE(Keys({"ctrl+x"}));
    ASSERT_TRUE(WaitForWorkingFile(1)) << "after the tempo dialog's cancel, Ctrl+X cut no audio";
    EXPECT_GT(ClipSize(), 0u);
    EXPECT_LT(ClipSize(), whole / 2);
    EXPECT_EQ(AudioSize(), whole - ClipSize());
    ExpectSelectAllSelectsTheAudio("the cut's job");

    // An option dialog's OK runs a job whose progress window then hides.
    ASSERT_TRUE(RunDialog([&] { return ClickIn(kVolume); },
                          [&] { return ClickIn(kVolumeSlider) && ClickIn(kVolumeOk); }));
    ASSERT_TRUE(WaitForWorkingFile(2)) << "the volume dialog ran no job";
    ExpectSelectAllSelectsTheAudio("the volume dialog's OK and its job");
}

TEST_F(KeysOnDesktop, AClickOnTheWaveformTakesTheKeysOutOfAnEdit) {
    ASSERT_TRUE(ClickIn(kStartMinutes));
    ASSERT_TRUE(ClickIn({(kWaveLeft + kWaveRight) / 2, kWaveY}));
    ExpectSelectAllSelectsTheAudio("a click on the waveform");
}
} // namespace
