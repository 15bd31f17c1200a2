/*
 * Tests CWavingModel, which maps pixels to frames for a document: zoom steps and limits, the
 * scroll range, the play cursor pulling the view along, press/drag/release turning into a
 * selection, wheel deltas summed into notches, and resizing. The model reads and writes zoom and
 * selection through the CWaveDoc it was built on and reports selection changes through an
 * ICallbackConnectUI. The fixture sets the client width and then calls UpdateScrollRange before
 * any test runs. The last test repeats the mapping past 2^31 pixels.
 */
#include "view/CWavingModel.h"
#include "TrackTestDoc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the selection notices the model sends.
struct CNoticeLog : ICallbackConnectUI {
    // Keeps every code in arrival order so a test can count and compare the notices.
    bool OnNotify(int code, int /*arg*/) override {
        codes.push_back(code);
        return false;
    }
    std::vector<int> codes;
};

// 10 s at 44.1 kHz, 22 samples per block: 440 frames per pixel at zoom 20,
// a virtual width of 1002.27 px.
constexpr std::uint64_t kFrames = 441000;
constexpr int kPerBlock = 22;

struct WavingModelTest : ::testing::Test {
    // Width first, then the range: UpdateScrollRange needs the client width to size the page.
    explicit WavingModelTest(float zoom = 20.0f, int width = 200) : file(kFrames, kPerBlock, zoom) {
        model.SetClientWidth(width);
        model.UpdateScrollRange();
    }
    CTrackTestDoc file;
    CNoticeLog log;
    // Declared last, so it is built after file and log, which it holds references to.
    CWavingModel model{file.doc, log};
};

struct ZoomCase {
    float zoom;
    int notches;
    float expected;
};

TEST_F(WavingModelTest, ZoomStepsAndLimits) {
    const float floor = 1.0f / kPerBlock;
    // Whole zooms move by one per notch, and positive notches zoom in. A fractional zoom first
    // drops to its whole part (17.5 by 0 gives 17, by -2 gives 19). The top is 20. Below 1 a notch
    // halves or doubles, but several notches do so only once: 0.25 by 5 gives 0.125, and by -5
    // gives 0.5. The floor is one frame per pixel, 1 / 22.
    const ZoomCase cases[] = {
        {20.0f, 3, 17.0f},  {1.0f, 1, 0.5f},    {1.0f, -1, 2.0f},  {0.5f, -1, 1.0f},
        {20.0f, -1, 20.0f}, {17.5f, -2, 19.0f}, {17.5f, 0, 17.0f}, {floor, 1, floor},
        {0.25f, 5, 0.125f}, {0.25f, -5, 0.5f},
    };
    for (const ZoomCase& c : cases) {
        file.doc.SetZoom(c.zoom);
        model.Zoom(c.notches);
        EXPECT_FLOAT_EQ(file.doc.GetZoom(), c.expected) << c.zoom << " by " << c.notches;
    }
}

TEST_F(WavingModelTest, VirtualWidthFollowsTheZoom) {
    // Frames over zoom times samples per block: 441,000 / 440 = 1002.27, / 374 = 1179.14, / 11 =
    // 40,090.91.
    const std::pair<float, float> cases[] = {
        {20.0f, 1002.27f}, {17.0f, 1179.14f}, {0.5f, 40090.91f}};
    for (const auto& [zoom, width] : cases) {
        file.doc.SetZoom(zoom);
        EXPECT_NEAR(file.doc.GetVirtualWidth(), width, 0.01) << zoom;
    }
}

// The left frame stays put: pixel 100 is frame 44,000, and at 17 × 22 = 374 frames per pixel that
// is 117.6, truncated to 117.
TEST_F(WavingModelTest, ZoomKeepsTheViewAnchoredAtTheLeft) {
    model.SetPosition(100);
    model.Zoom(3);
    EXPECT_EQ(model.Scroll().pos, 117);
    EXPECT_TRUE(model.Scroll().shown);
}

// A default document stops at zoom 1 after thirty notches and has no width to scroll.
TEST(WavingModel, FreshDocumentZoomsInDownToOneAndNoFurther) {
    CWaveDoc doc;
    CNoticeLog log;
    CWavingModel model(doc, log);
    for (int i = 0; i < 30; ++i)
        model.Zoom(1);
    EXPECT_FLOAT_EQ(doc.GetZoom(), 1.0f);
    EXPECT_EQ(doc.GetVirtualWidth(), 0.0f);
    EXPECT_EQ(model.Scroll().pos, 0);
}

TEST_F(WavingModelTest, ScrollBarOnlyWhenTheDocumentIsWider) {
    struct Case {
        int width;
        bool shown;
        std::int64_t max, pos;
    };
    // trunc(1002.27 + 1) = 1003 px in all.
    for (const Case& c : {Case{1003, false, 1002, 0}, Case{2000, false, 1999, 0},
                          Case{1002, true, 1002, 0}, Case{200, true, 1002, 500}}) {
        model.SetPosition(500);
        model.SetClientWidth(c.width);
        model.UpdateScrollRange();
        EXPECT_EQ(model.Scroll().shown, c.shown) << c.width;
        EXPECT_EQ(model.Scroll().max, c.max) << c.width;
        EXPECT_EQ(model.Scroll().page, c.width);
        EXPECT_EQ(model.Scroll().pos, c.pos) << c.width;
    }
}

TEST_F(WavingModelTest, RangeClampsThePositionToTheLastPage) {
    // Asking for position 5000 leaves it at max - page = 802.
    model.SetPosition(5000);
    model.UpdateScrollRange();
    EXPECT_EQ(model.Scroll().pos, 1002 - 200);
}

TEST_F(WavingModelTest, PlayCursorLeavingTheViewSitsOnePixelFromTheLeft) {
    struct Case {
        std::int64_t before;
        std::uint64_t frame;
        std::int64_t after;
    };
    // A cursor outside the page scrolls so it lands at x 1, one pixel from the left. Frame 0 can
    // only give position 0, and the end frame (pixel 1002) gives 1001, clamped to the last page at
    // 802. Pixel 199 still counts as in view, and pixel 200 does not.
    const Case cases[] = {
        {0, 500 * 440, 499},      // off the right
        {300, 100 * 440, 99},     // off the left
        {300, 0, 0},              // pixel 0 while scrolled
        {0, 150 * 440, 0},        // in view: no scroll
        {0, 199 * 440, 0},        // last visible pixel
        {0, 200 * 440, 199},      // first pixel past the page
        {0, kFrames, 1002 - 200}, // end: the last page
    };
    for (const Case& c : cases) {
        model.SetPosition(c.before);
        model.SetPlayPos(c.frame);
        EXPECT_EQ(model.Scroll().pos, c.after) << c.before << " to frame " << c.frame;
        EXPECT_EQ(model.GetPlayPos(), c.frame);
    }
}

TEST_F(WavingModelTest, PressPastTheLastFrameChangesNothing) {
    file.doc.SetSelection(7, 9);
    // Pixel 1003 begins at frame 441,320, past the 441,000 frames. Such a press, like a negative
    // one, starts no drag, keeps the selection and sends no notice.
    EXPECT_FALSE(model.Press(1003)); // first frame 441,320
    EXPECT_FALSE(model.Press(-5));
    EXPECT_FALSE(model.IsDragging());
    EXPECT_EQ(file.doc.GetSelStart(), 7);
    EXPECT_EQ(file.doc.GetSelEnd(), 9);
    EXPECT_TRUE(log.codes.empty());
}

// Press and release each send notice code 1, and a click with no motion selects the first frame of
// its pixel at both ends.
TEST_F(WavingModelTest, ClickSelectsOneFrameAndNotifiesTwice) {
    ASSERT_TRUE(model.Press(30));
    ASSERT_TRUE(model.Release(30));
    EXPECT_EQ(file.doc.GetSelStart(), 30 * 440);
    EXPECT_EQ(file.doc.GetSelEnd(), 30 * 440);
    EXPECT_EQ(log.codes, (std::vector<int>{1, 1}));
    EXPECT_FALSE(model.Release(30)) << "no drag left to end";
}

TEST_F(WavingModelTest, DragLeftKeepsTheEndBeforeTheStart) {
    // The press at x 100 from position 50 anchors pixel 150. Dragging to x 20 (pixel 70) ends on
    // that pixel's last frame while moving. Release flips the end to the pixel's first frame
    // because it lies before the start. That makes three notices: press, drag and release.
    model.SetPosition(50);
    model.Press(100);
    model.Drag(20);
    EXPECT_EQ(file.doc.GetSelEnd(), 70 * 440 + 439);
    model.Release(20);
    EXPECT_EQ(file.doc.GetSelStart(), 150 * 440);
    EXPECT_EQ(file.doc.GetSelEnd(), 70 * 440);
    EXPECT_EQ(log.codes.size(), 3u);
}

TEST_F(WavingModelTest, DragRightReleaseTakesTheLastFrameOfThePixel) {
    model.Press(10);
    model.Drag(40);
    model.Release(60);
    EXPECT_EQ(file.doc.GetSelStart(), 10 * 440);
    EXPECT_EQ(file.doc.GetSelEnd(), 60 * 440 + 439);
}

// Past the right edge each move scrolls 10 px, and the end sits on the edge pixel pos + 200 (10 +
// 200 = 210). The scroll can reach 803, one past the last page. There pixel 1003's last frame caps
// at 441,000. Left of the view the end follows pos + x (793 - 30 = 763) and stops at frame 0.
TEST_F(WavingModelTest, DragOutsideScrollsTenPixelsPerMoveUpToOnePastTheClamp) {
    model.Press(100);
    model.Drag(250);
    EXPECT_EQ(model.Scroll().pos, 10);
    EXPECT_EQ(file.doc.GetSelEnd(), 210 * 440 + 439);
    model.Drag(201);
    EXPECT_EQ(model.Scroll().pos, 20);
    model.Drag(200); // on the edge counts as inside
    EXPECT_EQ(model.Scroll().pos, 20);
    for (int i = 0; i < 200; ++i)
        model.Drag(400);
    EXPECT_EQ(model.Scroll().pos, 1002 - 200 + 1);
    // The last pixel's frames stop at the frame count, as select-all does.
    EXPECT_EQ(file.doc.GetSelEnd(), static_cast<std::int64_t>(kFrames));
    model.Drag(-30);
    EXPECT_EQ(model.Scroll().pos, 793);
    EXPECT_EQ(file.doc.GetSelEnd(), 763 * 440);
    for (int i = 0; i < 200; ++i)
        model.Drag(-30);
    EXPECT_EQ(model.Scroll().pos, 0);
    EXPECT_EQ(file.doc.GetSelEnd(), 0);
}

// From position 802 the drag reaches pixel 1001, and releasing past the right edge still stops the
// end at the frame count.
TEST_F(WavingModelTest, ReleaseAtTheFarRightSelectsToTheFrameCount) {
    model.SetPosition(802);
    model.Press(0);
    model.Drag(199);
    model.Release(400);
    EXPECT_EQ(file.doc.GetSelEnd(), static_cast<std::int64_t>(kFrames));
}

TEST_F(WavingModelTest, WheelSumsSmallDeltasIntoNotches) {
    struct Case {
        std::vector<int> deltas;
        std::int64_t pos;
    };
    // 120 is one notch of 10 px, positive to the right. Partial deltas add up until a whole notch
    // (4 × 30 = 120). Mixed signs cancel (60 - 60 + 60 + 60 = 120), and 240 is two notches.
    const Case cases[] = {
        {{120}, 110},
        {{-120}, 90},
        {{-360}, 70},
        {{30, 30, 30}, 100},
        {{30, 30, 30, 30}, 110},
        {{-40, -40, -40}, 90},
        {{60, -60, 60, 60}, 110},
        {{240}, 120},
    };
    for (const Case& c : cases) {
        // A model per case, so a leftover partial delta never carries into the next case. All of
        // them share the fixture's document and log.
        CWavingModel fresh(file.doc, log);
        fresh.SetClientWidth(200);
        fresh.UpdateScrollRange();
        fresh.SetPosition(100);
        for (int delta : c.deltas)
            fresh.Wheel(delta, false);
        EXPECT_EQ(fresh.Scroll().pos, c.pos) << ::testing::PrintToString(c.deltas);
    }
}

TEST_F(WavingModelTest, WheelStopsAtZeroAndOnePastTheClamp) {
    model.SetPosition(5);
    // Wheel returns true here although the clamp to 0 cuts the 10 px step to 5.
    EXPECT_TRUE(model.Wheel(-120, false));
    EXPECT_EQ(model.Scroll().pos, 0);
    model.SetPosition(800);
    model.Wheel(120, false);
    EXPECT_EQ(model.Scroll().pos, 1002 - 200 + 1);
}

TEST_F(WavingModelTest, TouchpadCtrlWheelOutZoomsOut) {
    file.doc.SetZoom(1.0f);
    // Ctrl turns the wheel into zoom: three deltas of -40 add up to one notch out, taking zoom 1
    // to 2, and only that call reports true.
    EXPECT_FALSE(model.Wheel(-40, true));
    EXPECT_FLOAT_EQ(file.doc.GetZoom(), 1.0f) << "no whole notch yet";
    model.Wheel(-40, true);
    EXPECT_TRUE(model.Wheel(-40, true));
    EXPECT_FLOAT_EQ(file.doc.GetZoom(), 2.0f);
}

TEST_F(WavingModelTest, ResizeRescalesThePositionToTheNewWidth) {
    model.SetPosition(501); // half of the range 0..1002
    // The position goes through its left frame: 501 × 440 = 220,440 frames, at 25 × 20 = 500
    // frames per pixel, gives 440.88, truncated to 440.
    model.Resize(200, 882); // 441,000 / 882 / 20: 25 samples per block
    EXPECT_EQ(file.doc.File().GetSamplesPerBlock(), 25);
    EXPECT_NEAR(file.doc.GetVirtualWidth(), 882.0f, 0.01);
    EXPECT_EQ(model.Scroll().pos, 440);
    EXPECT_EQ(model.Scroll().max, 882);
}

// Seven hours at 96 kHz, one frame per pixel: 2,419,200,000 px, past 2^31.
TEST(WavingModel, HoursAtOneFramePerPixelScrollWithoutWrapping) {
    // 7 × 3600 × 96,000 = 2,419,200,000 frames, and at one frame per pixel the range max equals
    // the frame count.
    constexpr std::uint64_t frames = 7ull * 3600 * 96000;
    constexpr std::int64_t beyond = (std::int64_t{1} << 31) + 5;
    CTrackTestDoc file(frames, 1, 1.0f, 96000, 1);
    CNoticeLog log;
    CWavingModel model(file.doc, log);
    model.SetClientWidth(1920);
    model.UpdateScrollRange();
    EXPECT_EQ(model.Scroll().max, static_cast<std::int64_t>(frames));

    // Each step adds to a position above 2^31: one notch (+10), a press at x 100 (+110), and a
    // drag past the 1920 px page (+10 more).
    model.SetPosition(beyond);
    model.Wheel(120, false);
    EXPECT_EQ(model.Scroll().pos, beyond + 10);
    model.Press(100);
    EXPECT_EQ(file.doc.GetSelStart(), beyond + 110);
    model.Drag(2000);
    EXPECT_EQ(model.Scroll().pos, beyond + 20);
    model.Release(2000);
    EXPECT_GT(file.doc.GetSelEnd(), beyond);

    model.SetPlayPos(frames - 100);
    EXPECT_EQ(model.Scroll().pos, model.Scroll().max - 1920);
    // Zooming out from the last page halves the pixel scale, and the position must stay a large
    // positive value inside the new range.
    model.Zoom(-1);
    EXPECT_GT(model.Scroll().pos, std::int64_t{1} << 30);
    EXPECT_LT(model.Scroll().pos, model.Scroll().max);
}

} // namespace
