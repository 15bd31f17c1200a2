// Paint cost of a 1920 px audio track, beside a 60 Hz frame (16.7 ms) and a
// plain read of the bytes its column fetch reads.
//   track_paint [MINUTES...]      (default: 10 60)
// Each length is a generated stereo 44.1 kHz working file in the temp folder,
// removed after. A paint is the host window drawing itself into a picture;
// rows give the best and the median of 10, each with a one-pixel scroll so that
// the waveform is rendered again, then repaints for the play cursor alone. Runs offscreen unless a
// display platform is set. At zoom 1 a row compares the two waveform renderers alone.
#include "TrackWindow.h"
#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SPanel.h"
#include "kit/SResProvider.h"
#include "view/CRenderFlowingD2D.h"
#include "view/CRenderFlowingGdiplus.h"
#include "view/ViewControls.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace benchview;

namespace {

constexpr int kTrackWidth = 1920;
constexpr int kPaints = 10;
constexpr int kRendererHeight = 260;
constexpr int kSteps = 100;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr char kLayout[] = "<SOUI width=\"1920\" height=\"300\"><root>"
                           "<audioTrack name=\"track\" pos=\"0,0,-0,-0\" font=\"size:10\"/>"
                           "</root></SOUI>";

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Timing {
    double best = 0;
    double median = 0;
};

Timing Repeat(int count, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i)
        ms.push_back(Ms(work));
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The bytes the paint's column fetch reads, read plainly: peak records from
// zoom 1 up, working frames below it.
double PlainRead(const CWaveDoc& doc, std::int64_t first) {
    const CWaveFile& file = doc.File();
    const auto pixel = static_cast<std::uint64_t>(first);
    std::wstring path = file.GetPath();
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    if (doc.GetZoom() >= 1.0f && file.GetSamplesPerBlock() >= 2) {
        const auto group = static_cast<std::uint64_t>(doc.GetZoom()) * sizeof(CRangeSample);
        path = file.GetPeakPath();
        offset = pixel * group;
        bytes = kTrackWidth * group;
    } else {
        const std::uint64_t a = doc.PixelToFrames(pixel).first;
        const std::uint64_t b =
            std::min(doc.PixelToFrames(pixel + kTrackWidth).second, file.GetFrames());
        offset = a * 4;
        bytes = (b - std::min(a, b)) * 4;
    }
    std::vector<char> buffer(1 << 20);
    return Ms([&] {
        std::FILE* f = std::fopen(WideToUtf8(path).c_str(), "rb");
        if (!f)
            return;
        fseeko(f, static_cast<off_t>(offset), SEEK_SET);
        for (std::uint64_t left = bytes; left > 0;) {
            const std::size_t n =
                std::fread(buffer.data(), 1, std::min<std::uint64_t>(left, buffer.size()), f);
            if (n == 0)
                break; // the end of the file
            left -= n;
        }
        std::fclose(f);
    });
}

// The two waveform renderers alone, on the same columns at zoom 1.
void CompareRenderers(const CWaveDoc& doc) {
    CRenderFlowingGdiplus solid;
    CRenderFlowingD2D gradient;
    solid.SetDocument(&doc);
    gradient.SetDocument(&doc);
    solid.Resize(kTrackWidth, kRendererHeight);
    gradient.Resize(kTrackWidth, kRendererHeight);
    const Timing a = Repeat(kPaints, [&solid] { solid.Render(0); });
    const Timing b = Repeat(kPaints, [&gradient] { gradient.Render(0); });
    std::printf("renderer %dx%d at zoom 1, best/median ms: solid %.2f/%.2f, gradient %.2f/%.2f\n",
                kTrackWidth, kRendererHeight, a.best, a.median, b.best, b.median);
}

// Repaints for the play cursor alone, moving within the view so that nothing
// scrolls: the waveform picture stays as it is.
Timing CursorRepaint(SCtrlTrack& track, const std::function<void()>& paint) {
    CWaveDoc& doc = track.GetDoc();
    const auto first = static_cast<std::uint64_t>(track.HorzScroll().pos);
    int step = 0;
    paint(); // the picture for this place
    return Repeat(kPaints, [&] {
        const std::uint64_t pixel = first + 100 + static_cast<std::uint64_t>(step++ * 7);
        track.SetPlayPos(static_cast<std::uint32_t>(doc.PixelToFrames(pixel).first));
        paint();
    });
}

void MeasureLength(CTrackWindow& window, int minutes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tme-track-paint-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path working = folder / "work.pcm";
    if (!WriteTones(working, minutes * 60) || !window.Load(working)) {
        std::printf("%d min: the working file or its peak file could not be made\n", minutes);
        std::filesystem::remove_all(folder);
        return;
    }
    SCtrlTrack* track = window.Track();
    CWaveDoc& doc = track->GetDoc();
    QWidget* widget = window.Widget();
    const auto paint = [widget] { widget->grab(); };
    std::printf("\n%d min, %d samples per block; frame %.1f ms\n", minutes,
                doc.File().GetSamplesPerBlock(), kFrameMs);
    std::printf("%-10s %-7s %9s %9s %11s\n", "zoom", "where", "best ms", "median ms", "read ms");
    const float zooms[] = {20.0f, 10.0f, 1.0f, 0.5f, 1.0f / 16, doc.GetMinZoom()};
    for (float zoom : zooms) {
        doc.SetZoom(zoom);
        track->UpdateScrollRange();
        const SScrollInfo& bar = track->HorzScroll();
        const std::int64_t last = std::max<std::int64_t>(0, bar.max - bar.page + 1);
        const std::pair<const char*, std::int64_t> places[] = {
            {"start", 0}, {"middle", last / 2}, {"end", last}};
        for (const auto& [where, pos] : places) {
            // Each paint renders the picture: the view moves a pixel and back.
            const std::int64_t near = pos > 0 ? pos - 1 : pos + 1;
            int n = 0;
            const Timing t = Repeat(kPaints, [&] {
                track->OnScroll(false, SB_THUMBPOSITION, n++ % 2 ? near : pos);
                paint();
            });
            std::printf("%-10g %-7s %9.2f %9.2f %11.2f\n", double(zoom), where, t.best, t.median,
                        PlainRead(doc, bar.pos));
        }
    }
    for (float zoom : {20.0f, 1.0f}) {
        doc.SetZoom(zoom);
        track->UpdateScrollRange();
        track->OnScroll(false, SB_THUMBPOSITION, 0);
        const Timing t = CursorRepaint(*track, paint);
        std::printf("cursor-only repaint at zoom %g, best/median ms: %.2f/%.2f\n", double(zoom),
                    t.best, t.median);
    }
    doc.SetZoom(1.0f);
    track->UpdateScrollRange();
    CompareRenderers(doc);
    const double scroll = Ms([&] {
        for (int i = 0; i < kSteps; ++i) {
            track->OnScroll(false, SB_LINEDOWN, 0);
            paint();
        }
    });
    const double cursor = Ms([&] {
        for (int i = 0; i < kSteps; ++i) {
            track->SetPlayPos(static_cast<std::uint32_t>(i * kRate / 10));
            paint();
        }
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("scroll step + paint %.2f ms, cursor move + paint %.2f ms (zoom 1, mean of %d); "
                "peak memory so far %ld MiB\n",
                scroll / kSteps, cursor / kSteps, kSteps, usage.ru_maxrss / 1024);
    doc.File().StartExtract(L"");
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> minutes;
    for (int i = 1; i < argc; ++i)
        minutes.push_back(std::atoi(argv[i]));
    if (minutes.empty())
        minutes = {10, 60};
    SApplication app(argc, argv);
    SResProviderMemory resources;
    resources.Add(L"LAYOUT", L"track", QByteArray(kLayout));
    app.AddResProvider(&resources);
    RegisterViewControls(app);
    CTrackWindow window(L"LAYOUT:track");
    if (window.Create() == 0)
        return 1;
    window.ShowWindow(true);
    for (int m : minutes)
        MeasureLength(window, m);
    return 0;
}
