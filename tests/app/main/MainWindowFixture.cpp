/*
 * Writes the tone and sample wav files the tests import, and drives a real main window for them.
 * SetUp points the program's data folder at a scratch folder, installs the UI and its controls,
 * and routes message boxes, toasts and the free-space query into the fixture's fields before
 * creating the window. TearDown stops playback and the history's jobs, destroys the window, then
 * removes those hooks. Import and WaitIdle pair a command with spins of the event loop until the
 * main pool is idle, posted messages are pumped and layout is done, so checks see a settled
 * window.
 */
#include "MainWindowFixture.h"

#include "app/AppUi.h"
#include "app/main/MainNotices.h"
#include "app/main/SPartBottom.h"
#include "engine/codec/PlainWavHeader.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "view/SCtrlTrack.h"
#include "view/ViewControls.h"

#include <cmath>
#include <filesystem>
#include <fstream>

// Always stereo at kTestRate; with kTestFrames that is 10 s of audio.
bool WriteTestWav(const std::string& path, std::uint64_t frames) {
    return WriteToneWav(path, frames, kTestRate, 2);
}

bool WriteToneWav(const std::string& path, std::uint64_t frames, int rate, int channels) {
    // Channel c takes tone and level c % 2, so a third channel repeats the first one's; both
    // levels stay well under the int16 limit of 32767.
    constexpr double kHz[] = {440, 660};
    constexpr double kLevel[] = {12000, 9000};
    // Interleaved: frame i of channel c sits at index i * channels + c.
    std::vector<std::int16_t> samples(frames * std::uint64_t(channels));
    for (std::uint64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * std::uint64_t(channels) + std::uint64_t(c)] =
                std::int16_t(std::sin(2 * M_PI * kHz[c % 2] * double(i) / rate) * kLevel[c % 2]);
    return WriteSamplesWav(path, rate, channels, samples);
}

bool WriteSamplesWav(const std::string& path, int rate, int channels,
                     const std::vector<std::int16_t>& samples) {
    // The data size is in bytes, two per 16-bit sample.
    const auto header = MakePlainWavHeader(rate, channels, 0, samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    // The stream state after both writes: false when the file could not be opened or a write
    // failed. Samples are written in host byte order.
    return bool(out);
}

void MainWindowTest::SetUp() {
    // Must come before InitTempFolder and InitProgramUi so that both resolve their folders inside
    // the scratch folder.
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    std::filesystem::create_directories(data.Path("TallowmereAudioEditor/temp"));
    // The settings file is put in place before the UI starts and reads it.
    data.WriteFile("TallowmereAudioEditor/config.ini", "\xff\xfe");
    InitTempFolder();
    InitProgramUi();
    RegisterViewControls(*TestApp());
    // Every box is recorded and answered with boxAnswer, read at call time, so a test can change
    // the answer between steps.
    SetMainBoxForTests([this](const SMainBox& box) {
        boxes.push_back(box);
        return boxAnswer;
    });
    SetMainToastForTests([this](const SStringW& a, const SStringW& b, const SStringW& icon) {
        toasts.push_back(a + L"|" + b + L"|" + icon);
    });
    // Each free-space query reads freeGiB at that moment.
    CMainDlg::SetFreeSpaceForTests([this] { return freeGiB; });
    SPartBottom::SetComponentFolderForTests(Utf8ToWide(std::getenv("TME_PROGRAM_DIR")) + L"/");
    // A failed Create aborts SetUp, so the test body does not run.
    ASSERT_NE(main.Create(), 0u);
}

void MainWindowTest::TearDown() {
    // Playback and the history's jobs stop before the window is destroyed; the hooks are cleared
    // last because their lambdas capture this fixture.
    main.Player().Stop();
    main.History().StopAll(true);
    main.DestroyWindow();
    SetMainBoxForTests(nullptr);
    SetMainToastForTests(nullptr);
    CMainDlg::SetFreeSpaceForTests(nullptr);
    SPartBottom::SetComponentFolderForTests(L"");
}

bool MainWindowTest::WaitIdle() {
    // The first wait's result is kept rather than returned early, so the layout wait still runs; a
    // timeout in either makes WaitIdle false.
    const bool idle = SpinUntil([&] { return !main.History().IsBusy(); }, 60000);
    PumpPosted(); // a job's messages are posted before its worker ends
    // A result that switched the page is laid out on a later turn of the loop;
    // until then the track has no size and draws nothing.
    return SpinUntil([&] { return !main.IsLayoutPending(); }, 60000) && idle;
}

bool MainWindowTest::Import(const std::string& path) {
    // Widens each byte on its own, so only ASCII paths come through unchanged.
    main.ImportFile(std::wstring(path.begin(), path.end()));
    // A failed import leaves the document without a working path, so the path check tells success
    // apart.
    return WaitIdle() && !main.Document()->File().GetPath().empty();
}

bool MainWindowTest::ImportTestFile(const std::string& name) {
    // No import is tried when the file could not be written.
    return WriteTestWav(data.Path(name), kTestFrames) && Import(data.Path(name));
}

std::vector<SStringW> MainWindowTest::TimeFields() {
    std::vector<SStringW> out;
    // Indices 0–2 are the start's minutes, seconds and hundredths, 3–5 the end's; the tests index
    // this vector by that order.
    for (const wchar_t* name : {L"edit_time_selet_start_minute", L"edit_time_selet_start_sencond",
                                L"edit_time_selet_start_ms", L"edit_time_selet_end_minute",
                                L"edit_time_selet_end_sencond", L"edit_time_selet_end_ms"})
        out.push_back(Text(name));
    return out;
}

void MainWindowTest::Type(const wchar_t* field, const wchar_t* text) {
    // The named field must exist; the lookup is not checked.
    main.FindChildByName2<SEdit>(field)->SimulateUserInput(text);
}

void MainWindowTest::Click(const wchar_t* name) {
    Find(name)->FireCommand();
}
