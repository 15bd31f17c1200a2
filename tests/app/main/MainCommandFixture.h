#pragma once
// The main window with its commands' option dialogs answered through their
// controls inside their modal loops, and the working file read back as samples.
#include "MainWindowFixture.h"
#include "app/FileDialogs.h"
#include "kit/SHostWnd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Samples = std::vector<std::int16_t>; // stereo frames, interleaved
// Steps run on a dialog inside its modal loop.
using Answer = std::function<void(SHostWnd&)>;

Samples ReadSamples(const std::wstring& path);
std::size_t Frames(const Samples& s);
bool SameFrames(const Samples& a, std::size_t aFirst, const Samples& b, std::size_t bFirst,
                std::size_t count);
double Rms(const Samples& s, std::size_t first, std::size_t count, int channel);
// Upward zero crossings per second of one channel over count frames at rate.
double ToneHz(const Samples& s, std::size_t first, std::size_t count, int channel,
              int rate = kTestRate);

// The file dialogs and the folder picker, answered with what a test sets.
class AnsweringFiles : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters& filters, bool) override {
        offered = filters;
        return answer;
    }
    std::wstring PickFolder(const std::wstring&) override { return folder; }
    std::vector<std::wstring> answer;
    std::wstring folder; // the folder picker's answer
    Filters offered;
};

Answer TypeAndConfirm(const wchar_t* edit, const wchar_t* text);
// Picks the file through the answered file dialog, then OK.
Answer ChooseFile(AnsweringFiles& files, const std::wstring& path);
Answer Press(const wchar_t* button);

class MainCommandTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clicks the command's button and runs steps on the dialog it opens, inside
    // its modal loop; whether a dialog opened. Queued jobs are still running.
    bool Command(const wchar_t* button, const Answer& steps);
    Samples Working() { return ReadSamples(main.Document()->File().GetPath()); }

    AnsweringFiles files;
};
