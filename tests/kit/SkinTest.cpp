/*
 * Builds a PNG strip of four bordered state images in memory, registers it as a test resource and
 * checks that skins loaded from XML draw the chosen state. The first test compares an image list,
 * which stretches the whole state, with an image frame whose 3-px margins stay fixed. The second
 * loads named dimensions and checks that each skin written with them matches, in size and in
 * pixels at 150 %, one written with plain values. Paint renders any skin onto the same white 60 x
 * 30 image, so results compare pixel by pixel.
 */
#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SSkin.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Indexed by state; the strip holds them left to right in this order.
const QColor kStateColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::gray};

// Four 12 x 12 states side by side: a 3-px black border around a state colour.
QByteArray StateStrip() {
    // 48 px wide is four states of 12 px each.
    QImage strip(48, 12, QImage::Format_ARGB32);
    QPainter p(&strip);
    for (int s = 0; s < 4; ++s) {
        // Black over the whole cell, then a 6 x 6 colour at offset 3, leaves a 3-px border on
        // every side.
        p.fillRect(QRect(s * 12, 0, 12, 12), Qt::black);
        p.fillRect(QRect(s * 12 + 3, 3, 6, 6), kStateColours[s]);
    }
    // Painting ends before the image is encoded.
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    strip.save(&buf, "PNG");
    return png;
}

// The white fill tells pixels the skin left untouched apart from drawn ones.
QImage Paint(const ISkin& skin, int state, int scale = 100) {
    QImage img(60, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    skin.Draw(p, img.rect(), state, scale);
    return img;
}

TEST(Skins, StateListsPickTheStateAndNineGridsKeepTheirMargins) {
    // The resource is referred to from the XML as "png:skin_test_strip".
    TestResources().Add(L"png", L"skin_test_strip", StateStrip());
    pugi::xml_document doc;
    doc.load_string("<skin><imglist name=\"t_list\" src=\"png:skin_test_strip\" states=\"4\"/>"
                    "<imgframe name=\"t_frame\" src=\"png:skin_test_strip\" states=\"4\" "
                    "margin=\"3,3,3,3\"/></skin>");
    TestApp()->LoadSkins(doc.child("skin"));
    auto list = TestApp()->GetSkin(L"t_list");
    auto frame = TestApp()->GetSkin(L"t_frame");
    ASSERT_TRUE(list && frame);
    EXPECT_EQ(list->States(), 4);
    // One state is a quarter of the strip: 48 / 4 = 12 px wide.
    EXPECT_EQ(list->Size(100), QSize(12, 12));
    for (int state = 0; state < 4; ++state) {
        QImage stretched = Paint(*list, state), grid = Paint(*frame, state);
        EXPECT_EQ(stretched.pixelColor(30, 15), kStateColours[state]) << state;
        EXPECT_EQ(grid.pixelColor(30, 15), kStateColours[state]) << state;
        // The border stays 3 px wide however far the frame is stretched.
        EXPECT_EQ(grid.pixelColor(30, 2), QColor(Qt::black)) << state;
        EXPECT_EQ(grid.pixelColor(57, 15), QColor(Qt::black)) << state;
        EXPECT_EQ(grid.pixelColor(4, 4), kStateColours[state]) << state;
        // A list stretches the 12-px cell by 5 across and 2.5 down, so the border reaches x 15 and
        // y 7.5 and (4, 4) stays black.
        EXPECT_NE(stretched.pixelColor(4, 4), kStateColours[state]) << "a plain list stretches it";
    }
}
// A skin's sizes written as named dimensions draw as their values would, in
// their own unit; without the names the skin's defaults would show.
TEST(Skins, NamedDimensionsSizeSkinsLikeTheirValues) {
    // Added again so this test does not depend on the other one running first.
    TestResources().Add(L"png", L"skin_test_strip", StateStrip());
    pugi::xml_document doc;
    doc.load_string("<dim><sk_round value=\"6px\"/><sk_width value=\"5dp\"/>"
                    "<sk_margin value=\"3px\"/></dim>");
    TestApp()->LoadDims(doc.child("dim"));
    // Each pair is a named definition and its plain twin; the shadow's round gives the bare name
    // sk_round without @dim/, and the plain 5 is compared with 5dp.
    const std::pair<std::string, std::string> cases[] = {
        {"<colorrect normal='#FF0000' round='@dim/sk_round'/>",
         "<colorrect normal='#FF0000' round='6px'/>"},
        {"<shadow width='@dim/sk_width' round='sk_round'/>", "<shadow width='5' round='6px'/>"},
        {"<scrollbar width='@dim/sk_width'/>", "<scrollbar width='5'/>"},
        {"<imgframe src='png:skin_test_strip' states='4' margin='@dim/sk_margin'/>",
         "<imgframe src='png:skin_test_strip' states='4' margin='3px,3px,3px,3px'/>"},
    };
    for (const auto& [named, plain] : cases) {
        pugi::xml_document defs;
        // Both definitions sit under one skin element, named first and plain last.
        defs.load_string(("<skin>" + named + plain + "</skin>").c_str());
        auto a = CreateSkin(Utf8ToWide(defs.first_child().first_child().name()));
        auto b = CreateSkin(Utf8ToWide(defs.first_child().last_child().name()));
        ASSERT_TRUE(a && b) << named;
        ASSERT_TRUE(a->Load(defs.first_child().first_child()) &&
                    b->Load(defs.first_child().last_child()))
            << named;
        EXPECT_EQ(a->Size(150), b->Size(150)) << named;
        // QImage equality compares every pixel.
        EXPECT_EQ(Paint(*a, 0, 150), Paint(*b, 0, 150)) << named;
    }
    pugi::xml_document bar;
    bar.load_string("<scrollbar width='@dim/sk_width'/>");
    SSkinScrollbar scrollbar;
    scrollbar.Load(bar.first_child());
    // 5 dp at 150 % is 7.5, rounded to 8 px; the default 8 dp would give 12 px.
    EXPECT_EQ(scrollbar.Size(150), QSize(8, 8)) << "5 dp, not the default 8 dp";
}
} // namespace
