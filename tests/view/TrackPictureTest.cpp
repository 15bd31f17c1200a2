// The track keeps its waveform picture between paints and renders it again
// only when what it shows changed.
#include "../kit/KitTestApp.h"
#include "TrackTestDoc.h"
#include "view/CRenderFlowingGdiplus.h"
#include "view/SCtrlTrack.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Counts each Render call, then draws as the base renderer does, so the tests can tell a repaint
// from a reuse of the kept picture.
class CCountingRenderer : public CRenderFlowingGdiplus {
public:
    bool Render(std::int64_t firstPixel) override {
        ++renders;
        return CRenderFlowingGdiplus::Render(firstPixel);
    }
    int renders = 0;
};

class CCountingTrack : public SCtrlTrack {
public:
    // Replaces the track's picture renderer with a counting one over the same document; counter
    // does not own it and stays valid while the track holds m_picture.
    CCountingTrack() {
        auto renderer = std::make_unique<CCountingRenderer>();
        renderer->SetDocument(&m_doc);
        counter = renderer.get();
        m_picture = std::move(renderer);
    }
    // GetBitmap is dereferenced unchecked, so this is only called after the track has sized its
    // picture.
    const QImage& Picture() const { return *m_picture->GetBitmap(); }
    CCountingRenderer* counter = nullptr;
};

// Loudness that changes every few hundred frames, so that every scroll or
// zoom step changes the picture.
std::vector<std::int16_t> Varying(std::size_t frames, int step) {
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The loudness steps every `step` samples; with step 613, samples 0 to 612 get 0 and 613
        // to 1225 get 997, and the modulo keeps every value below 32000.
        const int amplitude = static_cast<int>((i / static_cast<std::size_t>(step)) * 997 % 32000);
        // Odd samples are positive and even ones negative, so each step has both a high and a low
        // peak.
        samples[i] = static_cast<std::int16_t>(i % 2 ? amplitude : -amplitude);
    }
    return samples;
}

bool WaitForPeaks(const CWaveDoc& doc) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls once per millisecond, and returns false when the build is still running after 30
    // seconds.
    while (doc.File().IsBuilding()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct TrackPictureTest : ::testing::Test {
    TrackPictureTest() {
        TestApp();
        std::filesystem::create_directories(folder);
        // Ten seconds of mono audio at 44100 per second, with the loudness stepping every 613
        // samples.
        EXPECT_TRUE(OpenMonoPcm(track.GetDoc(), folder / "a.pcm", Varying(441000, 613)));
        Resize(300, 120);
        // The cursor stands at 1 s and the selection runs from 0.5 s to 1.5 s, both inside the
        // first screen.
        track.SetPlayPos(44100);
        track.GetDoc().SetSelection(22050, 66150);
    }
    ~TrackPictureTest() override {
        track.GetDoc().File().StartExtract(L""); // before its files go
        std::filesystem::remove_all(folder);
    }
    // As the host does once the peak file is ready.
    void Resize(int width, int height) {
        // The scroll range is only updated after the peaks are ready, the same order the host
        // follows.
        track.Move(QRect(0, 0, width, height));
        ASSERT_TRUE(WaitForPeaks(track.GetDoc()));
        track.UpdateScrollRange();
    }
    QImage Paint() {
        // A transparent image the window's size, so the painted pixels come only from Draw.
        QImage image(track.GetWindowRect().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        track.Draw(p);
        return image;
    }
    // The picture a renderer of its own makes from the track's state.
    QImage Fresh() {
        // A separate renderer of the same size, drawn at the same scroll position, shows what the
        // kept picture ought to hold.
        CRenderFlowingGdiplus fresh;
        fresh.SetDocument(&track.GetDoc());
        fresh.Resize(track.Picture().width(), track.Picture().height());
        fresh.Render(track.GetScroll().pos);
        return *fresh.GetBitmap();
    }
    // The frame's pixel column, relative to the current scroll position.
    int X(std::uint64_t frame) {
        return static_cast<int>(track.GetDoc().FramesToPixels(frame, frame).first) -
               static_cast<int>(track.GetScroll().pos);
    }
    int Middle() const {
        return track.GetRulerHeight() +
               (track.GetWindowRect().height() - track.GetRulerHeight()) / 2;
    }

    // The process id keeps concurrent test runs from sharing a folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tme-picture-" + std::to_string(getpid()));
    CCountingTrack track;
};

TEST_F(TrackPictureTest, RendersAgainOnlyWhenWhatItShowsChanged) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool renders;
    };
    CWaveDoc& doc = track.GetDoc();
    const float width = float(track.GetClientRect().width());
    // The cases run in order on one track: cursor and selection changes are drawn over the kept
    // picture, while scroll, zoom, size, new peaks and a new document render it again.
    const Case cases[] = {
        {"first paint", [] {}, true},
        {"nothing", [] {}, false},
        {"play cursor", [&] { track.SetPlayPos(88200); }, false},
        {"selection", [&] { doc.SetSelection(30000, 70000); }, false},
        {"scroll", [&] { track.OnMouseWheel(120, 0); }, true},
        {"zoom", [&] { track.Zoom(1); }, true},
        {"size", [&] { Resize(320, 140); }, true},
        {"peaks rebuilt after a change in place",
         [&] {
             // Rewrites the same file with a different loudness step, so only the peaks, not the
             // document, change.
             ASSERT_TRUE(OpenMonoPcm(doc, folder / "a.pcm", Varying(441000, 211)));
             doc.BuildBlocks(false, width);
             ASSERT_TRUE(WaitForPeaks(doc));
         },
         true},
        {"another document",
         [&] {
             CWaveDoc other;
             ASSERT_TRUE(OpenMonoPcm(other, folder / "b.pcm", Varying(300000, 401)));
             other.SetSelection(30000, 70000);
             // The track keeps its own document object and takes the other one's content, then
             // plans blocks, waits for the peaks and updates the range.
             doc.AssignKeepingOwners(other);
             doc.BuildBlocks(true, width);
             ASSERT_TRUE(WaitForPeaks(doc));
             track.UpdateScrollRange();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The count is taken after the change and before Paint, so only renders done by the paint
        // itself are counted.
        const int before = track.counter->renders;
        const QImage painted = Paint();
        EXPECT_EQ(track.counter->renders - before, c.renders ? 1 : 0);
        // A kept picture that missed a change would differ from the fresh one.
        EXPECT_TRUE(track.Picture() == Fresh());
        // The cursor and the selection lines are drawn over the picture.
        EXPECT_EQ(painted.pixelColor(X(track.GetPlayPos()) - 1, Middle()),
                  ToQColor(SCtrlTrack::kCursorColour));
        // The selection's start line is checked one pixel left of its column, as the cursor is.
        EXPECT_EQ(painted.pixelColor(X(doc.GetSelStart()) - 1, Middle()),
                  ToQColor(SCtrlTrack::kLineColour));
    }
}

} // namespace
