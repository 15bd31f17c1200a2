/*
 * Tests the audio track control inside a real host window. CTrackHostWnd records each
 * UM_TRACK_NOTIFY as a (wParam, lParam) pair. It sends code 0 tagged with its own track back to
 * that track, which updates the scroll range after a peak build. Install copies a CTrackTestDoc
 * into the track, plans its blocks without a peak job and sets the zoom. The tests cover clicks,
 * peak builds, closing mid-build and a grabbed picture of the window.
 */
#include "../kit/KitTestApp.h"
#include "TrackTestDoc.h"
#include "kit/SHostWnd.h"
#include "view/CRenderFlowingGdiplus.h"
#include "view/SCtrlTrack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A host window that keeps the track's notices and answers a finished peak
// file by sending it back to its own live track, as the main window does.
class CTrackHostWnd : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Destroying the window here, and not in the base destructor, keeps this override reachable
    // for any messages that destruction sends.
    ~CTrackHostWnd() override { DestroyWindow(); }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != UM_TRACK_NOTIFY)
            return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
        // Every notice is recorded before any forwarding, so the tests see code 1 posts as well as
        // code 0.
        posts.emplace_back(static_cast<int>(wParam), lParam);
        SCtrlTrack* track = FindChildByName2<SCtrlTrack>(L"track");
        // Only code 0 from this very track goes back to it; other codes and other senders are only
        // recorded.
        if (track && lParam == reinterpret_cast<LPARAM>(track) && wParam == 0)
            track->ProcessHostMessage(msg, wParam, lParam, result);
        return true;
    }
    std::vector<std::pair<int, LPARAM>> posts;
};

struct TrackHostTest : ::testing::Test {
    TrackHostTest() {
        TestApp()->RegisterWindowClass<SCtrlTrack>();
        AddTestLayout(L"trackhost", "",
                      "<audioTrack name=\"track\" size=\"300,120\" colorBkgnd=\"#203040\"/>");
        host = std::make_unique<CTrackHostWnd>(L"LAYOUT:trackhost");
        EXPECT_NE(host->Create(), 0u);
        track = host->FindChildByName2<SCtrlTrack>(L"track");
    }
    // 440 frames per pixel.
    void Install(const CTrackTestDoc& file) {
        track->GetDoc().AssignKeepingOwners(file.doc);
        // The same block plan as CTrackTestDoc's constructor: 22 samples per block and empty
        // paths, so no peak job starts.
        track->GetDoc().File().SetBlockInfo(44100, 2, 2, 22, L"", L"");
        track->GetDoc().SetZoom(20.0f);
        // The scroll range must follow the new document and zoom before any click is mapped to
        // frames.
        track->UpdateScrollRange();
    }
    // y 60 is half of the 120-pixel layout height, and x is taken from the client's left edge.
    QPoint At(int x) const { return {track->GetClientRect().left() + x, 60}; }
    // The tag is the track pointer as an LPARAM, the same value the host compares against.
    LPARAM Tag() const { return reinterpret_cast<LPARAM>(track); }

    // 441000 frames at 440 per pixel run to about pixel 1002.3, so pixel 1003 lies past the end.
    CTrackTestDoc file{441000, 22, 20.0f};
    std::unique_ptr<CTrackHostWnd> host;
    SCtrlTrack* track = nullptr;
};

TEST_F(TrackHostTest, PressPastTheEndPostsNothingAndAClickPostsTwice) {
    ASSERT_NE(track, nullptr);
    Install(file);
    track->OnLButtonDown(At(1003));
    track->OnLButtonUp(At(1003));
    PumpMessages(host->GetHwnd());
    EXPECT_TRUE(host->posts.empty());

    track->OnLButtonDown(At(30));
    track->OnLButtonUp(At(30));
    PumpMessages(host->GetHwnd());
    // The press and the release each post code 1 with the track's tag.
    const std::vector<std::pair<int, LPARAM>> clicked{{1, Tag()}, {1, Tag()}};
    EXPECT_EQ(host->posts, clicked);
    // Pixel 30 times 440 frames per pixel gives frame 13200 for both ends of an empty selection.
    EXPECT_EQ(track->GetDoc().GetSelStart(), 30 * 440);
    EXPECT_EQ(track->GetDoc().GetSelEnd(), 30 * 440);
}

TEST_F(TrackHostTest, FinishedPeakFileUpdatesTheRangeThroughTheHost) {
    ASSERT_NE(track, nullptr);
    Install(file);
    track->GetDoc().BuildBlocks(true, 300.0f); // 73 per block: 302 px
    // The build runs on its own, so the test keeps the window pumping until the first notice
    // arrives, with a limit of 20000.
    ASSERT_TRUE(SpinUntil([&] { return !host->posts.empty(); }, 20000));
    // The first notice is code 0 from the track, which the host hands back so that the range is
    // updated.
    EXPECT_EQ(host->posts.front(), std::make_pair(0, Tag()));
    EXPECT_EQ(track->GetScroll().max, 302);
}

// The window closes while the track and a result record's copy of its
// document still build peak files: nothing crashes and nothing arrives.
TEST_F(TrackHostTest, ClosingDuringPeakBuildsIsQuiet) {
    ASSERT_NE(track, nullptr);
    CTrackTestDoc longer(4410000, 22, 20.0f);
    CTrackTestDoc recorded(4410000, 22, 20.0f);
    Install(longer);
    // The record copy is made while it still shares the track's document; it is then reopened on
    // its own file.
    CWaveDoc record = track->GetDoc();
    record.OpenPcm(recorded.Path().wstring(), 44100, 2);
    record.BuildBlocks(true, 500.0f);
    track->GetDoc().BuildBlocks(true, 300.0f);
    const HWND id = host->GetHwnd();
    // The host and its track go while both peak builds are still running.
    host.reset();
    record.File().StartExtract(L""); // waits for the record's job
    // Zero pumped messages for the old window handle means that no notice arrived after the close.
    EXPECT_EQ(PumpMessages(id), 0);
}

// The window a user sees: a real peak build of a tone, a selection and the
// cursor, grabbed from the host window.
TEST_F(TrackHostTest, AGrabShowsTheWaveformTheBandAndTheCursor) {
    ASSERT_NE(track, nullptr);
    const std::filesystem::path working = file.Folder() / "tone.pcm";
    {
        // Interleaved stereo: i / 2 is the frame, and each 100-frame period is 50 frames high and
        // then 50 frames low.
        std::vector<std::int16_t> tone(2 * 441000);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<std::int16_t>(i / 2 % 100 < 50 ? 20000 : -20000);
        // Each sample is written as 2 bytes of raw 16-bit PCM.
        std::ofstream(working, std::ios::binary)
            .write(reinterpret_cast<const char*>(tone.data()),
                   static_cast<std::streamsize>(tone.size() * 2));
    }
    CWaveDoc& doc = track->GetDoc();
    ASSERT_TRUE(doc.OpenPcm(working.wstring(), 44100, 2));
    // The blocks are planned for the client width in pixels.
    doc.BuildBlocks(true, float(track->GetClientRect().width()));
    ASSERT_TRUE(SpinUntil([&] { return !host->posts.empty(); }, 20000));
    // The selection runs from 2 s to 4 s at 44100 frames per second, and the cursor stands at 6 s.
    doc.SetSelection(44100 * 2, 44100 * 4);
    track->SetPlayPos(44100 * 6);
    host->ShowWindow(true);
    const QImage shot = host->Widget()->grab().toImage();

    const QRect client = track->GetClientRect();
    // The wave area's middle row lies below the ruler, halfway down the rest of the client.
    const int middle =
        client.top() + track->GetRulerHeight() + (client.height() - track->GetRulerHeight()) / 2;
    const auto xOf = [&](std::uint64_t frame) {
        // Only the first pixel of the returned pair is used, with the same frame given for both
        // ends.
        return client.left() + static_cast<int>(doc.FramesToPixels(frame, frame).first);
    };
    // At 8 s the column is past the selection and the cursor, so only the waveform is there.
    const QColor wave = shot.pixelColor(xOf(44100 * 8), middle);
    EXPECT_EQ(wave.rgb(), QColor(CRenderFlowingGdiplus::kWaveColour).rgb());
    const QColor banded = shot.pixelColor(xOf(44100 * 3), middle);
    EXPECT_NE(banded.rgb(), wave.rgb()); // the band lies over the waveform
    // The cursor line is expected one pixel left of its frame's column.
    EXPECT_EQ(shot.pixelColor(xOf(44100 * 6) - 1, middle).rgb(),
              ToQColor(SCtrlTrack::kCursorColour).rgb());
    // The selection's start line is drawn one pixel left of the 2 s column.
    EXPECT_EQ(shot.pixelColor(xOf(44100 * 2) - 1, middle).rgb(),
              ToQColor(SCtrlTrack::kLineColour).rgb());
    // The layout's background shows below the waveform.
    EXPECT_EQ(shot.pixelColor(xOf(44100 * 8), client.bottom() - 2).rgb(), QColor(0x203040).rgb());
}

} // namespace
