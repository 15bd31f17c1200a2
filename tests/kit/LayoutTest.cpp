/*
 * Tests how layout sizes turn into pixels and how windows are placed, covering dp rounding, size
 * parsing, named dimensions, font descriptions, box and absolute layouts, and content sizing. Each
 * fixture test writes markup into the shared in-memory provider with AddTestLayout, creates an
 * SHostWnd from "LAYOUT:name", and reads child rectangles through RectOf after a layout pass. The
 * tests that load dimensions or UI definitions change state on the one application every test
 * shares.
 */
#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SHostWnd.h"

#include <gtest/gtest.h>

namespace {
struct DpCase {
    int dp, scale, px;
};

TEST(LayoutSize, DpScalesWithRounding) {
    // 29 dp at 150 % is 43.5 and 7 dp at 125 % is 8.75, so fractions round to the nearest pixel
    // with halves going up: 43.5 becomes 44 and 1.5 becomes 2.
    for (DpCase c : {DpCase{320, 100, 320},
                     {320, 125, 400},
                     {320, 150, 480},
                     {29, 150, 44},
                     {7, 125, 9},
                     {1, 150, 2}})
        EXPECT_EQ(DpToPx(c.dp, c.scale), c.px) << c.dp << " at " << c.scale;
}

TEST(LayoutSize, ParsesUnitsAndSpecialSizes) {
    SLayoutSize s;
    // A "px" suffix keeps the value in pixels at any scale, while a bare number takes the default
    // unit kDp, so 20 at 150 % is 30.
    ASSERT_TRUE(SLayoutSize::Parse(L"20px", SLayoutSize::kDp, s));
    EXPECT_EQ(s.ToPx(150), 20);
    ASSERT_TRUE(SLayoutSize::Parse(L"20", SLayoutSize::kDp, s));
    EXPECT_EQ(s.ToPx(150), 30);
    // -1 means wrap content and -2 means match the parent; other negatives, words and unknown
    // units fail to parse.
    ASSERT_TRUE(SLayoutSize::Parse(L"-1", SLayoutSize::kDp, s));
    EXPECT_TRUE(s.IsWrap());
    ASSERT_TRUE(SLayoutSize::Parse(L"-2", SLayoutSize::kDp, s));
    EXPECT_TRUE(s.IsMatch());
    EXPECT_FALSE(SLayoutSize::Parse(L"-3", SLayoutSize::kDp, s));
    EXPECT_FALSE(SLayoutSize::Parse(L"abc", SLayoutSize::kDp, s));
    EXPECT_FALSE(SLayoutSize::Parse(L"12em", SLayoutSize::kDp, s));
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    // The layout is updated before each lookup. A missing name gives QRect(-1, -1, 0, 0), which
    // matches no expected rectangle, so a misspelt name fails the comparison instead of
    // dereferencing null.
    QRect RectOf(SHostWnd& host, const wchar_t* name) {
        host.UpdateLayout();
        SWindow* w = host.FindChildByName(name);
        return w ? w->GetWindowRect() : QRect(-1, -1, 0, 0);
    }
};

// The words of a layout below, as named sizes or as their values.
std::string SpellSizes(std::string text, bool named) {
    // BARE is the one word spelt without the "@dim/" prefix. Each search restarts from the start
    // of the text, so no value may contain any of the words, or the loop would never end.
    const std::pair<std::string, std::string> words[] = {
        {"HOST", named ? "@dim/d_host" : "300dp"}, {"SIDE", named ? "@dim/d_side" : "40dp"},
        {"THIN", named ? "@dim/d_thin" : "10px"},  {"BARE", named ? "d_thin" : "10px"},
        {"GAP", named ? "@dim/d_gap" : "4px"},     {"PAD", named ? "@dim/d_pad" : "5dp"}};
    for (const auto& [word, value] : words)
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word))
            text.replace(at, word.size(), value);
    return text;
}

// Named sizes keep their own unit: the same layout written with "@dim/" names
// (or bare names) and with the values lies out alike at every scale.
TEST_F(LayoutTest, NamedDimensionsServeEverySizeALayoutReads) {
    pugi::xml_document dims;
    dims.load_string("<dim><d_host value=\"300dp\"/><d_side value=\"40dp\"/><d_thin "
                     "value=\"10px\"/><d_pad value=\"5dp\"/><d_gap value=\"4px\"/></dim>");
    // The dimensions stay loaded in the shared application after the test.
    TestApp()->LoadDims(dims.child("dim"));
    const std::string body = "<window name=\"a\" size=\"SIDE,THIN\" extend=\"0,0,0,GAP\"/>"
                             "<window name=\"b\" width=\"SIDE\" height=\"BARE\"/>"
                             "<window name=\"c\" size=\"-2,-2\" layout=\"absolute\">"
                             "<window name=\"d\" pos=\"GAP,-SIDE\" size=\"THIN,THIN\"/></window>";
    // The same layout is registered twice, once written with names and once with values.
    for (bool named : {true, false})
        AddTestLayout(named ? L"dims_named" : L"dims_plain",
                      SpellSizes("layout=\"vbox\" padding=\"PAD\"", named), SpellSizes(body, named),
                      SpellSizes("width=\"HOST\" height=\"200px\"", named));
    SHostWnd named(L"LAYOUT:dims_named"), plain(L"LAYOUT:dims_plain");
    ASSERT_NE(named.Create(), 0u);
    ASSERT_NE(plain.Create(), 0u);
    // The scale ends at 150, so the checks after the loop run at 150 %.
    for (int scale : {100, 150}) {
        named.SetScale(scale);
        plain.SetScale(scale);
        for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
            EXPECT_EQ(RectOf(named, name), RectOf(plain, name)) << name << " at " << scale;
        EXPECT_EQ(named.GetRoot()->GetWindowRect(), plain.GetRoot()->GetWindowRect()) << scale;
    }
    // At 150 %: 5 dp padding is 8 px, 40 dp is 60 px, the px sizes stay.
    EXPECT_EQ(RectOf(named, L"a"), QRect(8, 8, 60, 10));
    EXPECT_EQ(RectOf(named, L"b"), QRect(8, 22, 60, 10));
    EXPECT_EQ(named.GetRoot()->GetWindowRect().width(), 450);
}

TEST(Application, FontSizesAreDpOrNamedDimensions) {
    pugi::xml_document dims;
    dims.load_string("<dim><f_px value=\"20px\"/><f_dp value=\"12dp\"/></dim>");
    TestApp()->LoadDims(dims.child("dim"));
    // Descriptions the kit cannot read fall back to the size of the empty description.
    const int plain = TestApp()->GetFont(L"", 150).pixelSize();
    // At 150 %: size:14 is 21, a px dimension stays at 20, and 12 dp becomes 18 whether or not
    // bold follows and whether or not the name has the "@dim/" prefix.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"size:14", 21},   {L"size:@dim/f_px", 20},    {L"size:@dim/f_dp,bold:1", 18},
        {L"size:f_dp", 18}, {L"size:@dim/none", plain}, {L"size:wide", plain},
    };
    for (const auto& [desc, px] : cases)
        EXPECT_EQ(TestApp()->GetFont(desc, 150).pixelSize(), px)
            << QString::fromWCharArray(desc).toStdString();
}

// The default font may use the names its definitions give, wherever they stand.
TEST(Application, TheDefaultFontTakesNamedSizesAndColours) {
    SApplication* app = TestApp();
    const SColor colour = app->DefaultTextColor();
    char hex[16];
    // The four bytes are written low byte first. The final check, that the colour comes back
    // unchanged, depends on this text being read back to the same value.
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", colour & 255, colour >> 8 & 255,
                  colour >> 16 & 255, colour >> 24);
    const std::string restore = "<d><font face=\"" + WideToUtf8(app->DefaultFontFace()) +
                                "\" size=\"" + std::to_string(app->GetFont(L"", 100).pixelSize()) +
                                "\" colorText=\"" + hex + "\"/></d>";
    // The font element comes before the colour table and the dimension it names, so the names must
    // resolve no matter where they stand in the document.
    TestResources().Add(
        L"UIDEF", L"t_font_named",
        QByteArray("<d><font face=\"Arial\" size=\"@dim/t_font\" colorText=\"t_ink\"/>"
                   "<color><c name=\"t_ink\" value=\"#102030\"/></color>"
                   "<dim><t_font value=\"20px\"/></dim></d>"));
    TestResources().Add(L"UIDEF", L"t_font_restore", QByteArray::fromStdString(restore));
    ASSERT_TRUE(app->InitUiDef(L"UIDEF:t_font_named"));
    // Both values are read before the restore; the restore is asserted before any EXPECT runs, so
    // the shared application gets its font back even when the checks fail.
    const int size = app->GetFont(L"", 150).pixelSize();
    const SColor ink = app->DefaultTextColor();
    ASSERT_TRUE(app->InitUiDef(L"UIDEF:t_font_restore"));
    EXPECT_EQ(size, 20);
    EXPECT_EQ(ink, RGBA(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(app->DefaultTextColor(), colour);
}

TEST_F(LayoutTest, VerticalBoxPlacesFixedFillAndWeightedChildren) {
    // Padding of 10 leaves a 380 × 280 content area. Window a takes 40 plus a 5 px extend, and c
    // takes 20, leaving b 280 − 45 − 20 = 215 starting at y 55. That puts c at y 270 and, aligned
    // right, at x 10 + 380 − 50 = 340.
    AddTestLayout(L"vbox", "layout=\"vbox\" padding=\"10,10,10,10\"",
                  "<window name=\"a\" size=\"-2,40px\" extend=\"0,0,0,5px\"/>"
                  "<window name=\"b\" size=\"100px,-2\"/>"
                  "<window name=\"c\" size=\"50px,20px\" layout_gravity=\"right\"/>",
                  "width=\"400px\" height=\"300px\"");
    SHostWnd host(L"LAYOUT:vbox");
    ASSERT_NE(host.Create(), 0u);
    EXPECT_EQ(RectOf(host, L"a"), QRect(10, 10, 380, 40));
    // b fills what a (with its 5 px extend) and c leave: 280 - 45 - 20.
    EXPECT_EQ(RectOf(host, L"b"), QRect(10, 55, 100, 215));
    EXPECT_EQ(RectOf(host, L"c"), QRect(340, 270, 50, 20));
}

TEST_F(LayoutTest, HorizontalBoxCentresAndSplitsByWeight) {
    // c needs 100 plus its 20 px left extend, leaving 400 to split 1 : 3, so a is 100 and b is
    // 300, and c starts at 420. Centred in a height of 100, heights of 20, 40 and 10 sit at y 40,
    // 30 and 45.
    AddTestLayout(L"hbox", "layout=\"hbox\" gravity=\"center\"",
                  "<window name=\"a\" size=\"0,20px\" weight=\"1\"/>"
                  "<window name=\"b\" size=\"0,40px\" weight=\"3\"/>"
                  "<window name=\"c\" size=\"100px,10px\" extend_left=\"20px\"/>",
                  "width=\"520px\" height=\"100px\"");
    SHostWnd host(L"LAYOUT:hbox");
    ASSERT_NE(host.Create(), 0u);
    EXPECT_EQ(RectOf(host, L"a"), QRect(0, 40, 100, 20));
    EXPECT_EQ(RectOf(host, L"b"), QRect(100, 30, 300, 40));
    EXPECT_EQ(RectOf(host, L"c"), QRect(420, 45, 100, 10));
}

TEST_F(LayoutTest, ContentSizedWindowFollowsItsChildrenAndScale) {
    // At scale 100 the width is 100 plus 7 + 7, which is 114. The height is 7 + 30 + 10 (b's top
    // extend) + 20 + 7, which is 74, and b's top is 7 + 30 + 10 = 47.
    AddTestLayout(
        L"fit", "layout=\"vbox\" padding=\"7\"",
        "<window name=\"a\" size=\"100,30\"/><window name=\"b\" size=\"60,20\" extend_top=\"10\"/>",
        "width=\"-1\" height=\"-1\"");
    SHostWnd host(L"LAYOUT:fit");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    EXPECT_EQ(host.Widget()->size(), QSize(114, 74));
    EXPECT_EQ(RectOf(host, L"b"), QRect(7, 47, 60, 20));
}

TEST_F(LayoutTest, PositionedChildrenUseEdgesAndCentre) {
    // Negative edges count from the far side, so a spans 10 to 190 and 10 to 90. In "|-20", the
    // leading bar measures from the centre: 100 − 20 = 80. A y of −30 gives 100 − 30 = 70. Window
    // c fills the parent less 5 on each side.
    AddTestLayout(L"pos", "",
                  "<window name=\"a\" pos=\"10,10,-10,-10\"/>"
                  "<window name=\"b\" pos=\"|-20,-30\" size=\"40,20\"/>"
                  "<window name=\"c\" size=\"-2,-2\" extend=\"5,5,5,5\"/>",
                  "width=\"200px\" height=\"100px\"");
    SHostWnd host(L"LAYOUT:pos");
    ASSERT_NE(host.Create(), 0u);
    EXPECT_EQ(RectOf(host, L"a"), QRect(10, 10, 180, 80));
    EXPECT_EQ(RectOf(host, L"b"), QRect(80, 70, 40, 20));
    EXPECT_EQ(RectOf(host, L"c"), QRect(5, 5, 190, 90));
}

TEST_F(LayoutTest, WrapSizeMeasuresTextWithInsetAndHiddenChildrenTakeNoSpace) {
    // The hidden window and the zero-height window add no height, so "after" starts on the row
    // right below the text, since QRect's bottom is inclusive.
    AddTestLayout(
        L"wrap", "layout=\"vbox\"",
        "<text name=\"t\" size=\"-1,-1\" inset=\"4,2,4,2\">Hello</text>"
        "<window name=\"h\" size=\"50,50\" visible=\"0\"/><window name=\"z\" size=\"10,0\"/>"
        "<window name=\"after\" size=\"10,10\"/>",
        "width=\"300px\" height=\"200px\"");
    SHostWnd host(L"LAYOUT:wrap");
    ASSERT_NE(host.Create(), 0u);
    QRect t = RectOf(host, L"t");
    QFontMetrics fm(host.FindChildByName(L"t")->GetFont());
    // The inset adds 4 + 4 across and 2 + 2 down to the measured text.
    EXPECT_EQ(t.size(), QSize(fm.horizontalAdvance("Hello") + 8, fm.height() + 4));
    EXPECT_EQ(RectOf(host, L"after").top(), t.bottom() + 1);
}

// "0%" becoming "45%" in a box sized to its text: the box grows at the next
// layout pass, so the new text is not clipped.
TEST_F(LayoutTest, ATextSizedToItsContentGrowsWithANewText) {
    AddTestLayout(L"grow", "layout=\"hbox\"",
                  "<text name=\"t\" size=\"-1,-1\">0%</text>"
                  "<window name=\"after\" size=\"10,10\"/>",
                  "width=\"300px\" height=\"100px\"");
    SHostWnd host(L"LAYOUT:grow");
    ASSERT_NE(host.Create(), 0u);
    SWindow* text = host.FindChildByName(L"t");
    const int before = RectOf(host, L"t").width();
    text->SetWindowText(L"45%");
    const QFontMetrics fm(text->GetFont());
    // The box grows at a later layout pass, not inside SetWindowText, so the test waits on the
    // event loop.
    EXPECT_TRUE(SpinUntil([&] { return text->GetWindowRect().width() > before; }));
    EXPECT_EQ(text->GetWindowRect().width(), fm.horizontalAdvance("45%"));
    EXPECT_EQ(host.FindChildByName(L"after")->GetWindowRect().left(),
              text->GetWindowRect().right() + 1);
}
} // namespace
