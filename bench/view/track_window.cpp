// Shows an audio track in a real window: a generated 60 s stereo working file
// with a selection and the play cursor, then saves a picture of the window.
//   track_window OUT.png [SCALE_PERCENT]
// Run it under X11 or Xvfb (xvfb-run -a build/rel/bench/track_window out.png 150).
#include "engine/EngineMessages.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/SResProvider.h"
#include "view/SCtrlTrack.h"
#include "view/ViewControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr char kLayout[] =
    "<SOUI width=\"900\" height=\"260\" colorBkgnd=\"#F4F5F7\">"
    "<root padding=\"16,16,16,16\">"
    "<audioTrack name=\"track\" pos=\"0,0,-0,-0\" colorBkgnd=\"#FFFFFF\" colorText=\"#6B7280\""
    " font=\"size:11\"/>"
    "</root></SOUI>";

// Two tones under a slow swell, so the envelope has a shape to show.
void WriteTones(const std::filesystem::path& path) {
    std::vector<std::int16_t> samples(std::size_t{kRate} * kSeconds * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = double(i) / kRate;
        const double swell = 0.25 + 0.7 * std::pow(std::sin(M_PI * t / 12.0), 2);
        const double left = std::sin(2 * M_PI * 220 * t) * swell;
        const double right = std::sin(2 * M_PI * 330 * t) * swell * 0.8;
        samples[2 * i] = static_cast<std::int16_t>(left * 32000);
        samples[2 * i + 1] = static_cast<std::int16_t>(right * 32000);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
}

// Answers a finished peak file by sending it back to its own track, as the
// main window does.
class CTrackWindow : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != UM_TRACK_NOTIFY)
            return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
        SCtrlTrack* track = FindChildByName2<SCtrlTrack>(L"track");
        if (track && lParam == reinterpret_cast<LPARAM>(track)) {
            track->SSendMessage(msg, wParam, lParam);
            peaksReady = peaksReady || wParam == 0;
        }
        return true;
    }
    bool peaksReady = false;
};

void Spin(int ms, const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: track_window OUT.png [SCALE_PERCENT]\n");
        return 2;
    }
    const int scale = argc > 2 ? std::atoi(argv[2]) : 100;
    SApplication app(argc, argv);
    SResProviderMemory resources;
    resources.Add(L"LAYOUT", L"track", QByteArray(kLayout));
    app.AddResProvider(&resources);
    RegisterViewControls(app);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tme-track-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path working = folder / "work.pcm";
    WriteTones(working);

    int rc = 1;
    {
        CTrackWindow window(L"LAYOUT:track");
        if (window.Create() != 0) {
            window.SetScale(scale);
            window.ShowWindow(true);
            SCtrlTrack* track = window.FindChildByName2<SCtrlTrack>(L"track");
            CWaveDoc& doc = track->GetDoc();
            doc.OpenPcm(working.wstring(), kRate, 2);
            doc.BuildBlocks(true, float(track->GetClientRect().width()));
            Spin(20000, [&] { return window.peaksReady; });
            doc.SetSelection(std::int64_t{kRate} * 18, std::int64_t{kRate} * 31);
            track->SetPlayPos(kRate * 24);
            Spin(300, [] { return false; });
            rc = window.Widget()->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
            doc.File().StartExtract(L"");
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return rc;
}
