/*
 * Tests the custom controls RegisterViewControls adds to the app: creating them by tag in any case
 * with the expected IsClass chain, which of them let a press through to a caption, SCtrlIConEx
 * sizing an icon to the scale, SSliderBar versus its Ex variant on release, and SWindowEx painting
 * a rounded fill. The fixture stores a 64 px red PNG as ICON_LOGO so icon layouts load from
 * resources. The rendering tests lay out one window in an SHostWnd and draw it into a QImage.
 */
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "kit/SHostWnd.h"
#include "view/CSliderBarEx.h"
#include "view/SCtrlIConEx.h"
#include "view/SWindowEx.h"
#include "view/ViewControls.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
constexpr int kLogoSize = 64;

class CustomControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterViewControls(*TestApp());
        // The PNG is built in memory and saved as an ICON resource named ICON_LOGO.
        QImage logo(kLogoSize, kLogoSize, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        TestResources().Add(L"ICON", L"ICON_LOGO", png);
    }
};

// Every tag the view registers, the kit's gif player among them.
TEST_F(CustomControlsTest, TagsInAnyCaseMakeControlsWithTheirIsClassChains) {
    const struct {
        const wchar_t* tag;
        const wchar_t* objectClass;
        std::vector<const wchar_t*> isClass;
        // Mixed-case tags must still create the control. The object class is compared exactly, so
        // its capitals matter, while IsClass accepts the lower-case chain names. The isNot entry
        // is a class outside the chain.
        const wchar_t* isNot;
    } cases[] = {
        {L"sliderBarEX",
         L"sliderbarEx",
         {L"sliderbarex", L"sliderbar", L"progress", L"window"},
         L"icon"},
        {L"IconEx", L"iconex", {L"iconex", L"icon", L"window"}, L"caption"},
        {L"PART", L"part", {L"part", L"captionex", L"caption", L"window"}, L"icon"},
        {L"captionEx", L"captionex", {L"captionex", L"caption", L"window"}, L"part"},
        {L"windowEx", L"windowex", {L"windowex", L"window"}, L"caption"},
        {L"ImgEx", L"imgex", {L"imgex", L"img", L"window"}, L"icon"},
        {L"Header2", L"header2", {L"header2", L"header", L"window"}, L"img"},
        {L"MCListViewEx", L"mclistviewex", {L"mclistviewex", L"mclistview", L"window"}, L"header"},
        {L"GifPlayer", L"gifplayer", {L"gifplayer", L"window"}, L"img"},
        {L"audiotrack", L"audioTrack", {L"audiotrack", L"waving", L"window"}, L"scrollview"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<SWindow> w(TestApp()->CreateWindowByName(c.tag));
        ASSERT_TRUE(w) << c.tag;
        EXPECT_STREQ(w->GetObjectClass(), c.objectClass);
        for (const wchar_t* name : c.isClass)
            EXPECT_TRUE(w->IsClass(name)) << c.tag << " is " << name;
        EXPECT_FALSE(w->IsClass(c.isNot)) << c.tag;
    }
}

// A press on a logo or a rounded panel inside a caption drags the window; one
// on a control that acts does not.
TEST_F(CustomControlsTest, DecorationPassesPressesToTheCaption) {
    // Decorative windows (icon, panel, plain window, text) pass presses on; interactive ones
    // (button, part, slider) keep them.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"iconex", true},  {L"windowex", true}, {L"window", true},       {L"text", true},
        {L"button", false}, {L"part", false},    {L"sliderbarEx", false},
    };
    for (const auto& [tag, passes] : cases) {
        std::unique_ptr<SWindow> w(TestApp()->CreateWindowByName(tag));
        ASSERT_TRUE(w) << tag;
        EXPECT_EQ(w->PassesPressToCaption(), passes) << tag;
    }
}

class IconTest : public CustomControlsTest {
protected:
    void SetUp() override {
        CustomControlsTest::SetUp();
        // The src2 value "name:size" asks for the icon at 29 px.
        AddTestLayout(L"icons", "", "<iconex name=\"logo\" src2=\"ICON_LOGO:29\"/>");
        ASSERT_NE(host.Create(), 0u);
        icon = host.FindChildByName2<SCtrlIConEx>(L"logo");
        ASSERT_TRUE(icon);
    }
    // Width of the icon as loaded, which includes the scale.
    int Side() const { return icon->GetIcon().width(); }
    SHostWnd host{L"LAYOUT:icons"};
    SCtrlIConEx* icon = nullptr;
};

TEST_F(IconTest, SizedIconFollowsEveryScaleChange) {
    EXPECT_EQ(Side(), 29);
    // The stored size stays 29 while the loaded icon scales with the host: 29 × 1.5 = 43.5,
    // rounded to 44.
    host.SetScale(150);
    EXPECT_EQ(Side(), 44);
    host.SetScale(100);
    EXPECT_EQ(Side(), 29);
    EXPECT_EQ(icon->GetIconSize(), 29);
}

TEST_F(IconTest, IconWithoutSizeKeepsItsLoadedSizeAcrossScales) {
    host.SetScale(150);
    // With no size in src2, the loaded 64 px icon scales to 96 at 150 %. The icon's own 64 is
    // stored as the size, so going back to 100 % gives 64 again.
    icon->SetAttribute(L"SRC2", L"ICON_LOGO");
    EXPECT_EQ(Side(), kLogoSize * 3 / 2);
    EXPECT_EQ(icon->GetIconSize(), kLogoSize);
    host.SetScale(100);
    EXPECT_EQ(Side(), kLogoSize) << "not halved";
}

TEST_F(IconTest, NonNumericSizeLoadsTheOwnSizeAndSrcKeepsTheStoredSize) {
    // A size that is not a number stores 0 and loads the icon at its own 64 px.
    icon->SetAttribute(L"src2", L"ICON_LOGO:big");
    EXPECT_EQ(icon->GetIconSize(), 0);
    EXPECT_EQ(Side(), kLogoSize);

    icon->SetAttribute(L"src2", L"ICON_LOGO:29");
    // Plain src loads at the icon's own size but keeps the 29 stored by src2. The next scale
    // change reloads at 29 × 2 = 58.
    icon->SetAttribute(L"src", L"ICON_LOGO");
    EXPECT_EQ(Side(), kLogoSize);
    EXPECT_EQ(icon->GetIconSize(), 29);
    host.SetScale(200);
    EXPECT_EQ(Side(), 58) << "a scale change reloads the src2 name at its size";

    // An unknown name leaves no icon at all.
    icon->SetAttribute(L"src2", L"NO_SUCH_ICON:29");
    EXPECT_TRUE(icon->GetIcon().isNull());
}

TEST_F(CustomControlsTest, SliderExEndsEveryPressWithOneFinalEvent) {
    const struct {
        const wchar_t* tag;
        // press at 25 %, drag to 75 % of the control, release; the rail is inset
        // by the thumb, so those points lie a little further out on the range
        std::vector<int> dragEvents;
        // Both sliders report 24 and 77 while pressed and dragged. Only the Ex slider sends a last
        // event on release, even when a click leaves the thumb where it was.
        std::vector<int> clickEvents; // press and release where the thumb already is
    } cases[] = {
        {L"sliderbar", {24, 77}, {}},
        {L"sliderbarEx", {24, 77, 77}, {77}},
    };
    for (const auto& c : cases) {
        AddTestLayout(L"slider", "layout=\"vbox\"",
                      "<" + WideToUtf8(c.tag) +
                          " name=\"s\" width=\"200\" height=\"20\" min=\"0\" max=\"100\"/>");
        SHostWnd host(L"LAYOUT:slider");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        auto* slider = host.FindChildByName2<SSliderBar>(L"s");
        ASSERT_TRUE(slider);
        std::vector<int> events;
        slider->SubscribeEvent(EVT_SLIDER_POS, [&events](EventArgs* e) {
            events.push_back(static_cast<EventSliderPos*>(e)->nPos);
            return true;
        });
        const QRect rc = slider->GetWindowRect();
        // Points at 25 % and 75 % of the control's width, on its vertical centre.
        const QPoint quarter(rc.left() + rc.width() / 4, rc.center().y());
        const QPoint threeQuarters(rc.left() + rc.width() * 3 / 4, rc.center().y());
        slider->OnLButtonDown(quarter);
        slider->OnMouseMove(threeQuarters);
        slider->OnLButtonUp(threeQuarters);
        EXPECT_EQ(events, c.dragEvents) << c.tag;
        events.clear();
        slider->OnLButtonDown(threeQuarters);
        slider->OnLButtonUp(threeQuarters);
        EXPECT_EQ(events, c.clickEvents) << c.tag;
    }
}

class WindowExTest : public CustomControlsTest {
protected:
    // Lays out one 120 × 40 window with white "WWWW" text plus the extra attributes. It then draws
    // the window into a transparent image, translated so the window's top-left is the origin.
    QImage Render(const char* tag, const char* extra) {
        const std::string attrs = std::string(" name=\"w\" width=\"120\" height=\"40\" ") +
                                  "colorText=\"#FFFFFF\" font=\"size:20\" text=\"WWWW\" " + extra;
        AddTestLayout(L"panel", "layout=\"vbox\"", std::string("<") + tag + attrs + "/>");
        SHostWnd host(L"LAYOUT:panel");
        EXPECT_NE(host.Create(), 0u);
        host.UpdateLayout();
        SWindow* w = host.FindChildByName(L"w");
        QImage img(w->GetWindowRect().size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(-w->GetWindowRect().topLeft());
        w->Draw(p);
        return img;
    }
};

// Counts exact matches only, so antialiased edge pixels are not counted.
int CountPixels(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

TEST_F(WindowExTest, TextStaysVisibleOverTheRoundedFill) {
    // A transparent corner shows the rounding, and the grey 3 px from the right edge shows the
    // fill. More than 20 pure white pixels show the text drawn over it.
    const QImage img = Render("windowex", "colorRoundBkgnd=\"#333333\" round=\"10\"");
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corners are rounded off";
    EXPECT_EQ(img.pixel(img.width() - 3, img.height() / 2), qRgb(0x33, 0x33, 0x33));
    EXPECT_GT(CountPixels(img, qRgb(0xFF, 0xFF, 0xFF)), 20) << "the fill must not cover the text";
}

TEST_F(WindowExTest, RoundTakesNamedDimensions) {
    pugi::xml_document doc;
    doc.load_string("<dim><corner_big value=\"16dp\"/></dim>");
    TestApp()->LoadDims(doc.child("dim"));
    const QImage plain = Render("windowex", "colorRoundBkgnd=\"#333333\" round=\"16\"");
    // After LoadDims defines corner_big as 16dp, both the @dim/ form and the bare name must render
    // like round="16".
    EXPECT_EQ(Render("windowex", "colorRoundBkgnd=\"#333333\" round=\"@dim/corner_big\""), plain);
    EXPECT_EQ(Render("windowex", "colorRoundBkgnd=\"#333333\" round=\"corner_big\""), plain);
    EXPECT_NE(Render("windowex", "colorRoundBkgnd=\"#333333\""), plain) << "10 dp by default";
    SWindowEx w;
    // An @dim/ reference to an undefined dimension is rejected.
    EXPECT_FALSE(w.SetAttribute(L"round", L"@dim/no_such_size"));
}

// The padding keeps the children off the panel's edges: it lies inside the fill.
TEST_F(WindowExTest, TheRoundedFillTakesInThePadding) {
    const QImage img =
        Render("windowex", "colorRoundBkgnd=\"#333333\" round=\"10\" padding=\"12\"");
    // With padding 12 the grey still reaches 2 px from the left and 3 px from the right edge.
    EXPECT_EQ(img.pixel(2, img.height() / 2), qRgb(0x33, 0x33, 0x33));
    EXPECT_EQ(img.pixel(img.width() - 3, img.height() / 2), qRgb(0x33, 0x33, 0x33));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corners are rounded off";
}

TEST_F(WindowExTest, WithoutRoundColourItPaintsWhatAWindowPaints) {
    // Missing or empty colorRoundBkgnd turns the rounded fill off, and round alone changes
    // nothing.
    EXPECT_EQ(Render("windowex", "round=\"10\""), Render("window", ""));
    EXPECT_EQ(Render("windowex", "colorRoundBkgnd=\"\""), Render("window", ""));
}
} // namespace
