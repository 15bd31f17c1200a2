// How fast the main window comes up and takes a long file, beside ffmpeg:
//   start      from the program's start to the main window's first paint
//   60 min     from a 60-minute stereo wav chosen to its waveform drawn, beside
//              ffmpeg decoding the same file to raw samples in the same run
//   input      the longest wait from an input to the next paint while that
//              file imports (the window stays responsive)
// Run it under X11 or Xvfb from the program folder, so the components load:
//   xvfb-run -a build/rel/program/main_window_bench [MINUTES]
#include "../BenchUtil.h"
#include "ToneWav.h"
#include "app/main/CMainDlg.h"
#include "app/main/ProgramUi.h"
#include "app/main/StartUp.h"
#include "kit/SApplication.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

using namespace benchview;
namespace fs = std::filesystem;

namespace {
constexpr int kInputEveryMs = 100;

// Counts paints of the window and times each input until the next paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            if (m_inputPending) {
                worstInputMs = std::max(worstInputMs, double(m_input.nsecsElapsed()) / 1e6);
                m_inputPending = false;
            }
        }
        return false;
    }
    // An input that asks for a repaint, as a hover or a click does.
    void Input() {
        if (m_inputPending)
            return;
        m_input.start();
        m_inputPending = true;
        m_widget->update();
    }
    int paints = 0;
    double worstInputMs = 0;

private:
    QWidget* m_widget;
    QElapsedTimer m_input;
    bool m_inputPending = false;
};

void Spin(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Start-up as the program does it, up to the first paint; the seconds since
// the child began, or with wav the import of it to the drawn waveform.
double RunWindow(int argc, char** argv, const fs::path& wav, double* worstInputMs) {
    const auto start = std::chrono::steady_clock::now();
    SApplication app(argc, argv);
    CProgramUi ui(app);
    EmptyTempFolder();
    CMainDlg main;
    if (!main.Create())
        return -1;
    PaintWatch watch(main.Widget());
    main.CenterWindow();
    main.ShowWindow(true);
    Spin([&] { return watch.paints > 0; });
    const double firstPaint = bench::Since(start);
    if (wav.empty())
        return firstPaint;
    const auto chosen = std::chrono::steady_clock::now();
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, [&] { watch.Input(); });
    input.start(kInputEveryMs);
    main.ImportFile(wav.wstring());
    CWaveDoc* doc = main.Document();
    Spin([&] { return !doc->File().GetPath().empty() && !doc->File().IsBuilding(); });
    const int painted = watch.paints;
    main.Invalidate();
    Spin([&] { return watch.paints > painted; });
    *worstInputMs = watch.worstInputMs;
    return bench::Since(chosen);
}
} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::ScratchDir dir("tme-main-bench");
    fs::create_directories(dir.Path("TallowmereAudioEditor/temp"));
    std::ofstream(dir.Path("TallowmereAudioEditor/config.ini")) << "\xff\xfe";
    setenv("XDG_DATA_HOME", dir.Path("").c_str(), 1);
    const fs::path wav = dir.Path("long.wav");
    if (!dir.Made() || !WriteToneWav(wav, dir.Path("long.pcm"), minutes * 60))
        return 1;
    fs::remove(dir.Path("long.pcm"));

    bench::PrintHeader();
    const bench::Measure start = bench::Best(3, [&] {
        return bench::RunTimedInChild([&] { return RunWindow(argc, argv, {}, nullptr); });
    });
    bench::PrintRow("start", start, std::nullopt);

    int fds[2];
    if (pipe(fds) != 0)
        return 1;
    const auto [ours, peer] = bench::Compare(
        2,
        [&] {
            return bench::RunTimedInChild([&] {
                double worst = 0;
                const double seconds = RunWindow(argc, argv, wav, &worst);
                if (write(fds[1], &worst, sizeof worst) != sizeof worst)
                    return -1.0;
                return seconds;
            });
        },
        [&] {
            return bench::RunProgram(
                {"ffmpeg", "-v", "error", "-i", wav.string(), "-f", "s16le", "-y", "/dev/null"},
                true);
        });
    bench::PrintRow(std::to_string(minutes) + " min", ours, peer);
    double worst = 0, each = 0;
    for (int i = 0; i < 2 && read(fds[0], &each, sizeof each) == sizeof each; ++i)
        worst = std::max(worst, each);
    std::printf("input to paint while importing: worst %.1f ms\n", worst);
    return start.ok && ours.ok && peer.ok ? 0 : 1;
}
