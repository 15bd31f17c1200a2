#pragma once
// A real main window on the program's resources, with its program data in a
// scratch folder and its boxes, toasts and free-space query answered here.
#include "app/main/CMainDlg.h"
#include "app/main/MainNotices.h"
#include "engine/EngineMessages.h"
#include "foundation/ScopedEnvironment.h"
#include "foundation/ScratchFolder.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <vector>

// Holds the main pool busy until released; deaf to Stop, as a job blocked in a
// system call is.
class BlockingTask : public ITask {
public:
    bool Run() override {
        started.count_down();
        release.wait();
        return true;
    }
    void Stop() override {}
    std::latch started{1};
    std::latch release{1};
};

// 10 s of stereo tones at 44.1 kHz in a wav file: 441,000 frames.
constexpr int kTestRate = 44100;
constexpr std::uint64_t kTestFrames = 441000;
bool WriteTestWav(const std::string& path, std::uint64_t frames);
// A 440 Hz tone in the first channel, 660 Hz in the second, in a 16-bit wav file.
bool WriteToneWav(const std::string& path, std::uint64_t frames, int rate, int channels);
// Interleaved 16-bit samples in a wav file.
bool WriteSamplesWav(const std::string& path, int rate, int channels,
                     const std::vector<std::int16_t>& samples);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Imports the file and waits for its result; true when a document is in.
    bool Import(const std::string& path);
    // Imports a fresh 10 s wav named name.
    bool ImportTestFile(const std::string& name = "song.wav");
    // Runs the event loop until every posted result of the main pool is in and
    // the window is laid out again.
    bool WaitIdle();
    SWindow* Find(const wchar_t* name) { return main.FindChildByName(name); }
    SStringW Text(const wchar_t* name) { return Find(name)->GetWindowText(); }
    std::vector<SStringW> TimeFields();
    // Types text into one time field as the user would.
    void Type(const wchar_t* field, const wchar_t* text);
    void Click(const wchar_t* name);
    // A pause holds only short of the range's end: one that met the end is
    // undone by the player's reader, which ends the playback soon after.
    bool PausedBefore(std::uint64_t end) {
        return main.Player().HasState(PLAYER_PAUSED) && main.Player().GetPosition() < end;
    }

    ScopedEnvironment env{"XDG_DATA_HOME"};
    ScratchFolder data;
    std::vector<SMainBox> boxes;
    int boxAnswer = IDOK;
    std::vector<SStringW> toasts; // "line1|line2|icon"
    double freeGiB = 100.0;
    CMainDlg main;
};
