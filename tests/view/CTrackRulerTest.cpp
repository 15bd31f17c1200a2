/*
 * Checks the track ruler's helpers: FormatRulerTime turns seconds into minutes, seconds and four
 * decimals, RulerTicks lays out major and minor ticks for a scroll position, width and
 * spacing/height pair, and RulerLabelLeft places a label of a given width over its tick. The tick
 * tests read pixel-to-frame scaling from CTrackTestDoc, so labels depend on its sample rate and
 * frames per pixel.
 */
#include "view/CTrackRuler.h"
#include "TrackTestDoc.h"

#include <gtest/gtest.h>

namespace {

// 2645998 / 44100 is 59.99995 s, which rounds to 60.0000 and so carries into the minutes. Minutes
// are never folded into hours (3600 s is 60:00), they widen past two digits, and negative times
// read as zero.
TEST(TrackRuler, TimeIsRoundedBeforeItIsSplit) {
    const std::pair<double, const wchar_t*> cases[] = {
        {0.0, L"00:00.0000"},      {2645998.0 / 44100, L"01:00.0000"}, // 59.99995 s
        {59.99994, L"00:59.9999"}, {61.5, L"01:01.5000"},
        {3600.0, L"60:00.0000"},   {6000.25, L"100:00.2500"},
        {-1.0, L"00:00.0000"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatRulerTime(seconds), text) << seconds;
}

// One layout: the major spacing and height passed in, the scroll position in pixels, and the x,
// step and height expected for the first tick and the minor ticks.
struct RulerCase {
    int spacing, height;
    std::int64_t position;
    int firstX, minorStep, minorHeight;
};

TEST(TrackRuler, TicksStartAtTheScrolledOffsetAndRepeat) {
    CTrackTestDoc file(441000, 22, 20.0f); // 440 frames per pixel
    const int width = 300;
    // Minor ticks split a major step into five (100 / 5 = 20) at half the height, truncated (15 /
    // 2 = 7). The first tick sits at minus the position modulo the spacing: 250 % 100 = 50 gives
    // -50, and 400 % 150 = 100 gives -100.
    const RulerCase cases[] = {
        {100, 10, 0, 0, 20, 5},      // 100 %
        {100, 10, 250, -50, 20, 5},  //
        {150, 15, 0, 0, 30, 7},      // 150 %
        {150, 15, 400, -100, 30, 7}, //
    };
    for (const RulerCase& c : cases) {
        const auto ticks = RulerTicks(file.doc, c.position, width, {c.spacing, c.height});
        ASSERT_FALSE(ticks.empty());
        int majors = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const auto& tick = ticks[i];
            // Ticks come in groups of five: a labelled major, then four unlabelled minors.
            const int major = static_cast<int>(i / 5);
            const int k = static_cast<int>(i % 5);
            EXPECT_EQ(tick.x, c.firstX + major * c.spacing + k * c.minorStep) << i;
            EXPECT_EQ(tick.height, k == 0 ? c.height : c.minorHeight) << i;
            EXPECT_EQ(tick.label.empty(), k != 0) << i;
            majors += k == 0;
        }
        // The last major is the final one left of width + spacing + 1, so ticks run one spacing
        // past the right edge. At spacing 100 from position 0 the last major sits at 400.
        EXPECT_LT(ticks[ticks.size() - 5].x, width + c.spacing + 1);
        EXPECT_GE(ticks[ticks.size() - 5].x + c.spacing, width + c.spacing + 1);
        EXPECT_GE(majors, 3);
    }
}

// Tick at pixel 100 is frame 44,000, which is 0.99773 s at 44.1 kHz and so 00:00.9977. Pixel 200
// is frame 88,000, 1.99546 s, read as 00:01.9955.
TEST(TrackRuler, LabelsReadTheFirstFrameOfEachMajorTick) {
    CTrackTestDoc file(441000, 22, 20.0f);
    auto ticks = RulerTicks(file.doc, 0, 300, {100, 10});
    EXPECT_EQ(ticks[0].label, L"00:00.0000");
    EXPECT_EQ(ticks[5].label, L"00:00.9977");
    EXPECT_EQ(ticks[10].label, L"00:01.9955");
    ticks = RulerTicks(file.doc, 250, 300, {100, 10});
    EXPECT_EQ(ticks[0].x, -50);
    EXPECT_EQ(ticks[0].label, L"00:01.9955") << "pixel 200";
}

// Expected placement: centred on the tick (100 - 60 / 2 = 70), held inside 0..width - label while
// the tick is in view, and otherwise kept touching the tick, as -5 gives -5 and 310 gives 310 - 60
// = 250.
TEST(TrackRuler, LabelsStayInsideTheRulerAndTouchTheirTicks) {
    const int width = 300, label = 60;
    const struct {
        int tickX, left;
        const char* what;
    } cases[] = {
        {0, 0, "the first label reads whole"},
        {10, 0, "near the start"},
        {-5, -5, "scrolled: it slides off with its tick"},
        {-60, -60, "nearly gone"},
        {100, 70, "centred"},
        {300, 240, "the last one reads whole"},
        {295, 240, "near the end"},
        {310, 250, "slides off to the right"},
        {400, 340, "gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RulerLabelLeft(c.tickX, label, width), c.left) << c.what;
    EXPECT_EQ(RulerLabelLeft(20, 80, 50), 0) << "a ruler narrower than its label";
}

// With no audio, no tick may show any time other than zero.
TEST(TrackRuler, EmptyDocumentReadsZeroEverywhere) {
    CWaveDoc doc;
    for (const auto& tick : RulerTicks(doc, 0, 300, {100, 10}))
        EXPECT_TRUE(tick.label.empty() || tick.label == L"00:00.0000") << tick.x;
}

} // namespace
