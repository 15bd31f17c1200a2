// The drawing surface's own text and rectangle drawing.
#include "view/CDirect2d.h"

#include "kit/KitTestApp.h"

#include <gtest/gtest.h>

namespace {
// Opaque white, the colour the surface draws in.
constexpr QRgb kWhite = 0xFFFFFFFF;

// White pixels inside rc, and outside it.
std::pair<int, int> WhiteInAndOut(const QImage& img, const QRect& rc) {
    // A pixel counts as white when it is more than half opaque and its grey level is above 128.
    int in = 0, out = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128 && qGray(img.pixel(x, y)) > 128)
                ++(rc.contains(x, y) ? in : out);
    return {in, out};
}

TEST(Direct2d, NothingIsDrawnWithoutASurface) {
    CDirect2d surface;
    // Without CreateTarget every drawing call fails.
    EXPECT_FALSE(surface.DrawText(L"Wave", QRectF(0, 0, 100, 60)));
    EXPECT_FALSE(surface.DrawRect(QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(surface.Clear(kWhite));
}

TEST(Direct2d, TextIsWhiteInItsOwnFontInsideItsRectangle) {
    TestApp();
    CDirect2d surface;
    ASSERT_TRUE(surface.CreateTarget(300, 120));
    // The surface's own font is expected at 50 pixels and of normal weight.
    EXPECT_EQ(surface.Font().pixelSize(), 50);
    EXPECT_EQ(surface.Font().weight(), QFont::Normal);
    const QRect box(20, 10, 260, 100);
    ASSERT_TRUE(surface.DrawText(L"Wave", box));
    const auto [in, out] = WhiteInAndOut(surface.Target(), box);
    EXPECT_GT(in, 200) << "50 px glyphs";
    // No white pixel may fall outside the box, so the text is clipped to it.
    EXPECT_EQ(out, 0);
}

TEST(Direct2d, RectanglesAreOutlinedOnePixelWide) {
    CDirect2d surface;
    ASSERT_TRUE(surface.CreateTarget(60, 40));
    ASSERT_TRUE(surface.DrawRects({QRectF(5, 5, 10, 10), QRectF(30, 10, 20, 20)}));
    const QImage& img = surface.Target();
    // Points on the outlines: (15, 10) is the first rectangle's right edge and (50, 30) the
    // second's bottom-right corner.
    for (const QPoint pt : {QPoint(5, 5), QPoint(15, 10), QPoint(40, 10), QPoint(50, 30)})
        EXPECT_EQ(img.pixel(pt), kWhite) << pt.x() << "," << pt.y();
    // Points inside each rectangle, between them, and one pixel left of the first must stay
    // transparent.
    for (const QPoint pt : {QPoint(10, 10), QPoint(40, 20), QPoint(20, 20), QPoint(4, 5)})
        EXPECT_EQ(qAlpha(img.pixel(pt)), 0) << pt.x() << "," << pt.y();
    // A 59 x 39 rectangle puts its right edge on x 59, the last column of the 60-wide target.
    ASSERT_TRUE(surface.DrawRect(QRectF(0, 0, 59, 39)));
    EXPECT_EQ(img.pixel(59, 20), kWhite);
}
} // namespace
