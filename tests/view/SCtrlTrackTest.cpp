/*
 * Tests SCtrlTrack by drawing it into a QImage with no window: the selection lines, the play
 * cursor and band, the ruler ticks under rounded corners, the view following the play cursor, the
 * host notice that recomputes the range, and which horizontal scrolls count as handled. The
 * fixture copies a 10 s test document into the track, sizes it to 300 × 120, puts back 22 samples
 * per block at zoom 20 (440 frames per pixel) and updates the range. Two tests build their own
 * tracks: hours of audio at one frame per pixel, and destroying a track while its peak job runs.
 */
#include "view/SCtrlTrack.h"
#include "../kit/KitTestApp.h"
#include "TrackTestDoc.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr int kBelowRuler = 80; // a row under the ruler strip

// A track 300 px wide over 10 s at 440 frames per pixel, drawn without a
// window and without a waveform picture.
struct TrackCtrlTest : ::testing::Test {
    TrackCtrlTest() {
        TestApp();
        track.GetDoc().AssignKeepingOwners(file.doc);
        track.Move(QRect(0, 0, kWidth, kHeight));
        // The size change planned blocks for 300 px; go back to 22 per block.
        track.GetDoc().File().SetBlockInfo(44100, 2, 2, 22, L"", L"");
        track.GetDoc().SetZoom(20.0f);
        track.UpdateScrollRange();
    }
    QImage Paint() {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        track.Draw(p);
        return image;
    }
    // Declared before track, so the document exists when the constructor copies it.
    CTrackTestDoc file{441000, 22, 20.0f};
    SCtrlTrack track;
};

QColor Colour(SColor c) {
    return ToQColor(c);
}

// Within the rounding of premultiplied alpha.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2 && a.alpha() == b.alpha();
}

TEST_F(TrackCtrlTest, AnswersToItsOwnAndItsBasesClassNames) {
    EXPECT_TRUE(track.IsClass(L"audioTrack"));
    EXPECT_TRUE(track.IsClass(L"waving"));
    EXPECT_TRUE(track.IsClass(L"window"));
    EXPECT_FALSE(track.IsClass(L"scrollview"));
    EXPECT_TRUE(track.IsFocusable());
}

TEST_F(TrackCtrlTest, SelectionLinesSitJustLeftOfTheirPixels) {
    // Start 44,000 and end 4400 are pixels 100 and 10, so the lines fall at x 99 and 9. Play frame
    // 22,000 is pixel 50, giving the cursor at x 49. Pixels outside the lines stay clear, and
    // those between them carry the band at alpha 0x4B.
    track.GetDoc().SetSelection(44000, 4400); // dragged leftwards
    track.SetPlayPos(22000);
    ASSERT_GT(track.GetRulerHeight(), 12);
    ASSERT_LT(track.GetRulerHeight(), kBelowRuler);
    const QImage image = Paint();
    EXPECT_EQ(image.pixelColor(9, kBelowRuler), Colour(SCtrlTrack::kLineColour));
    EXPECT_EQ(image.pixelColor(99, kBelowRuler), Colour(SCtrlTrack::kLineColour));
    EXPECT_EQ(image.pixelColor(49, kBelowRuler), Colour(SCtrlTrack::kCursorColour));
    EXPECT_EQ(image.pixelColor(9, 0), Colour(SCtrlTrack::kLineColour)) << "over the ruler too";
    EXPECT_EQ(image.pixelColor(8, kBelowRuler).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, kBelowRuler).alpha(), 0);
    const QColor band = image.pixelColor(70, kBelowRuler);
    EXPECT_EQ(band.alpha(), 0x4B);
    EXPECT_NEAR(band.red(), 161, 3);
    EXPECT_NEAR(band.green(), 171, 3);
    EXPECT_NEAR(band.blue(), 203, 3);
}

TEST_F(TrackCtrlTest, NothingDrawnForFrameZeroAtTheStart) {
    // Frame 0's line would fall at x -1, so nothing shows in the first columns.
    track.GetDoc().SetSelection(0, 0);
    const QImage image = Paint();
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(image.pixelColor(x, kBelowRuler).alpha(), 0) << x;
}

TEST_F(TrackCtrlTest, RulerTicksUnderRoundedTopCorners) {
    // Frame 40,000 is pixel 90.9, clear of the ticks checked at 100 and 120.
    track.GetDoc().SetSelection(40000, 40000); // out of the way
    track.SetPlayPos(40000);
    const QImage image = Paint();
    const QColor tick = Colour(SCtrlTrack::kTickColour);
    // The major tick at 100 fills rows 0 to 9 and the minor at 120 rows 0 to 4. The label is
    // looked for from row 12 down to the ruler's height, in the 40 px left of the tick.
    EXPECT_TRUE(Near(image.pixelColor(100, 0), tick));
    EXPECT_TRUE(Near(image.pixelColor(100, 9), tick));
    EXPECT_EQ(image.pixelColor(100, 10).alpha(), 0);
    EXPECT_TRUE(Near(image.pixelColor(120, 4), tick)) << "minor tick";
    EXPECT_EQ(image.pixelColor(120, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "clipped by the corner";
    int labelPixels = 0;
    for (int y = 12; y < track.GetRulerHeight(); ++y)
        for (int x = 80; x < 120; ++x)
            labelPixels += image.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(labelPixels, 10) << "the label under the tick at 100";
}

TEST_F(TrackCtrlTest, PlayCursorLeavingTheViewScrollsIt) {
    // Pixel 500 leaves the page, so the view scrolls to 499 and the cursor is drawn at x 0, just
    // left of pixel 500.
    track.SetPlayPos(500 * 440);
    EXPECT_EQ(track.GetScroll().pos, 499);
    const QImage image = Paint();
    EXPECT_EQ(image.pixelColor(0, kBelowRuler), Colour(SCtrlTrack::kCursorColour));
}

TEST_F(TrackCtrlTest, PeaksReadyFromTheHostRecomputesTheRange) {
    EXPECT_EQ(track.GetScroll().max, 1002);
    track.GetDoc().SetZoom(10.0f);
    LRESULT result = 0;
    // wParam 1 repaints only. wParam 0 recomputes the range at the new zoom: 441,000 / (10 × 22) =
    // 2004.5 gives max 2004.
    track.ProcessHostMessage(UM_TRACK_NOTIFY, 1, 0, result);
    EXPECT_EQ(track.GetScroll().max, 1002) << "only a repaint";
    track.ProcessHostMessage(UM_TRACK_NOTIFY, 0, 0, result);
    EXPECT_EQ(track.GetScroll().max, 2004);
}

// The host's own handling runs on for a scroll that moved nothing.
TEST_F(TrackCtrlTest, HorizontalScrollThatMovesNothingIsNotHandled) {
    const SScrollInfo& bar = track.HorzScroll();
    // The last position is max - page + 1, as the model allows.
    const std::int64_t last = bar.max - bar.page + 1;
    ASSERT_GT(last, 40);
    const struct {
        int code;
        std::int64_t pos;
        bool handled;
        std::int64_t after;
    } steps[] = {
        {SB_LINEUP, 0, false, 0},      {SB_LINEDOWN, 0, true, 1},     {SB_THUMBTRACK, 1, false, 1},
        {SB_ENDSCROLL, 0, false, 1},   {SB_THUMBTRACK, 40, true, 40}, {SB_BOTTOM, 0, true, last},
        {SB_LINEDOWN, 0, false, last}, {SB_PAGEDOWN, 0, false, last}, {SB_TOP, 0, true, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(track.OnScroll(false, s.code, s.pos), s.handled) << s.code << " " << s.pos;
        EXPECT_EQ(bar.pos, s.after) << s.code << " " << s.pos;
        EXPECT_EQ(track.GetScroll().pos, s.after) << s.code << " " << s.pos;
    }
}

// Hours of audio at one frame per pixel: a click selects the clicked pixel's
// frame and the selection line is drawn just left of that same pixel.
TEST(TrackCtrl, ClickOnALongFileMarksTheClickedPixel) {
    TestApp();
    // One hour is 158,760,000 frames. The clicked pixels lie above 2^24, where single floats no
    // longer hold every integer.
    constexpr std::uint64_t kHour = 3600ull * 44100;
    const struct {
        std::uint64_t frames;
        int samplesPerBlock; // as planned for a view about 1000 px wide
        std::uint64_t pixel;
    } cases[] = {
        {kHour, 7938, 100'000'003},
        {kHour, 7938, 150'000'007},
        {10 * kHour, 79380, 10 * kHour - 1}, // the last frame
    };
    for (const auto& c : cases) {
        SCtrlTrack track;
        track.Move(QRect(0, 0, kWidth, kHeight)); // no document yet: no peak job
        CTrackTestDoc file(c.frames, c.samplesPerBlock, 1.0f);
        track.GetDoc().AssignKeepingOwners(file.doc);
        track.GetDoc().SetZoom(track.GetDoc().GetMinZoom());
        track.UpdateScrollRange();
        ASSERT_EQ(track.GetScroll().max, static_cast<std::int64_t>(c.frames)) << c.pixel;
        const auto pixel = static_cast<std::int64_t>(c.pixel);
        // Centres the pixel in the view. For the last frame the clamp leaves it near the right
        // edge, and x is checked to be inside 1..299.
        track.OnScroll(false, SB_THUMBPOSITION, pixel - kWidth / 2); // clamped at the end
        const auto x = static_cast<int>(pixel - track.GetScroll().pos);
        ASSERT_GE(x, 1) << c.pixel;
        ASSERT_LT(x, kWidth) << c.pixel;
        track.OnLButtonDown(QPoint(x, kBelowRuler));
        track.OnLButtonUp(QPoint(x, kBelowRuler));
        EXPECT_EQ(track.GetDoc().GetSelStart(), static_cast<std::int64_t>(c.pixel));
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        track.Draw(p);
        // Only the column just left of the clicked pixel may carry the line colour within 12
        // columns either side.
        for (int column = std::max(0, x - 12); column <= std::min(kWidth - 1, x + 12); ++column)
            EXPECT_EQ(image.pixelColor(column, kBelowRuler) == Colour(SCtrlTrack::kLineColour),
                      column == x - 1)
                << c.pixel << " at column " << column;
    }
}

// Each track is destroyed at the end of its loop pass, right after a resize started building its
// peaks. This test has no expectations and passes if that teardown completes.
TEST(TrackCtrl, DestroyedWhileItsPeakFileIsBuilt) {
    TestApp();
    CTrackTestDoc file(4410000, 22, 20.0f);
    for (int i = 0; i < 3; ++i) {
        SCtrlTrack track;
        track.GetDoc().AssignKeepingOwners(file.doc);
        track.Move(QRect(0, 0, kWidth + i, kHeight)); // starts the peak job
    }
}

} // namespace
