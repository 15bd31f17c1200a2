#include "../kit/KitTestApp.h"
#include "TrackTestDoc.h"
#include "kit/SHostWnd.h"
#include "view/SCtrlTrack.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A host window that keeps the track's notices and answers a finished peak
// file by sending it back to its own live track, as the main window does.
class CTrackHostWnd : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    ~CTrackHostWnd() override { DestroyWindow(); }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg != UM_TRACK_NOTIFY)
            return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
        posts.emplace_back(static_cast<int>(wParam), lParam);
        SCtrlTrack* track = FindChildByName2<SCtrlTrack>(L"track");
        if (track && lParam == reinterpret_cast<LPARAM>(track) && wParam == 0)
            track->ProcessHostMessage(msg, wParam, lParam, result);
        return true;
    }
    std::vector<std::pair<int, LPARAM>> posts;
};

struct TrackHostTest : ::testing::Test {
    TrackHostTest() {
        TestApp()->RegisterWindowClass<SCtrlTrack>();
        AddTestLayout(L"trackhost", "", "<audioTrack name=\"track\" size=\"300,120\"/>");
        host = std::make_unique<CTrackHostWnd>(L"LAYOUT:trackhost");
        EXPECT_NE(host->Create(), 0u);
        track = host->FindChildByName2<SCtrlTrack>(L"track");
    }
    // 440 frames per pixel.
    void Install(const CTrackTestDoc& file) {
        track->GetDoc().AssignKeepingOwners(file.doc);
        track->GetDoc().File().SetBlockInfo(44100, 2, 2, 22, L"", L"");
        track->GetDoc().SetZoom(20.0f);
        track->UpdateScrollRange();
    }
    QPoint At(int x) const { return {track->GetClientRect().left() + x, 60}; }
    LPARAM Tag() const { return reinterpret_cast<LPARAM>(track); }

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
    const std::vector<std::pair<int, LPARAM>> clicked{{1, Tag()}, {1, Tag()}};
    EXPECT_EQ(host->posts, clicked);
    EXPECT_EQ(track->GetDoc().GetSelStart(), 30 * 440);
    EXPECT_EQ(track->GetDoc().GetSelEnd(), 30 * 440);
}

TEST_F(TrackHostTest, FinishedPeakFileUpdatesTheRangeThroughTheHost) {
    ASSERT_NE(track, nullptr);
    Install(file);
    track->GetDoc().BuildBlocks(true, 300.0f); // 73 per block: 302 px
    ASSERT_TRUE(SpinUntil([&] { return !host->posts.empty(); }, 20000));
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
    CWaveDoc record = track->GetDoc();
    record.OpenPcm(recorded.Path().wstring(), 44100, 2);
    record.BuildBlocks(true, 500.0f);
    track->GetDoc().BuildBlocks(true, 300.0f);
    const HWND id = host->GetHwnd();
    host.reset();
    record.File().StartExtract(L""); // waits for the record's job
    EXPECT_EQ(PumpMessages(id), 0);
}

} // namespace
