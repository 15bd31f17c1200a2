#include "KitTestApp.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Columns of the slider's row through its middle where the thumb's ring shows.
std::pair<int, int> ThumbColumns(SSliderBar& slider) {
    const QRect rc = slider.GetWindowRect();
    QImage image(rc.right() + 1, rc.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    slider.Draw(p);
    p.end();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 60) { // the blue ring, not the grey rail
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    return {first, last};
}

// The thumb stays whole at both ends of the range, inside the control, at any scale.
TEST(SliderBar, TheThumbIsWholeAtBothEnds) {
    TestApp();
    AddTestLayout(L"slider_ends", "layout=\"vbox\" padding=\"20,20,20,20\"",
                  "<sliderbar name=\"sld\" size=\"200,20\" min=\"0\" max=\"100\"/>");
    for (int scale : {100, 150}) {
        SHostWnd host(L"LAYOUT:slider_ends");
        ASSERT_NE(host.Create(), 0u);
        host.SetScale(scale);
        host.UpdateLayout();
        auto* slider = host.FindChildByName2<SSliderBar>(L"sld");
        const QRect rc = slider->GetWindowRect();
        const int thumb = DpToPx(12, scale);
        for (int value : {0, 100}) {
            slider->SetValue(value);
            const auto [first, last] = ThumbColumns(*slider);
            EXPECT_GE(first, rc.left()) << scale << "% at " << value;
            EXPECT_LE(last, rc.right()) << scale << "% at " << value;
            EXPECT_GE(last - first + 1, thumb - 2) << scale << "% at " << value << ": clipped";
            EXPECT_LE(value == 0 ? first - rc.left() : rc.right() - last, 2)
                << scale << "% at " << value << ": at the very end";
        }
    }
}

// A disabled slider, one that shows progress, is a bar without a knob.
TEST(SliderBar, ADisabledSliderShowsNoThumb) {
    TestApp();
    AddTestLayout(L"slider_disabled", "layout=\"vbox\" padding=\"20,20,20,20\"",
                  "<sliderbar name=\"on\" size=\"200,20\" value=\"50\"/>"
                  "<sliderbar name=\"off\" size=\"200,20\" value=\"50\" enable=\"0\"/>");
    SHostWnd host(L"LAYOUT:slider_disabled");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    EXPECT_NE(ThumbColumns(*host.FindChildByName2<SSliderBar>(L"on")).first, -1);
    EXPECT_EQ(ThumbColumns(*host.FindChildByName2<SSliderBar>(L"off")).first, -1);
}

// A press at either end of the control reaches the end of the range.
TEST(SliderBar, PressesAtTheEdgesReachTheEnds) {
    TestApp();
    AddTestLayout(L"slider_press", "layout=\"vbox\"",
                  "<sliderbar name=\"sld\" size=\"200,20\" min=\"0\" max=\"50\" value=\"25\"/>");
    SHostWnd host(L"LAYOUT:slider_press");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    auto* slider = host.FindChildByName2<SSliderBar>(L"sld");
    const QRect rc = slider->GetWindowRect();
    slider->OnLButtonDown(QPoint(rc.left(), rc.center().y()));
    slider->OnLButtonUp(QPoint(rc.left(), rc.center().y()));
    EXPECT_EQ(slider->GetValue(), 0);
    slider->OnLButtonDown(QPoint(rc.right(), rc.center().y()));
    slider->OnLButtonUp(QPoint(rc.right(), rc.center().y()));
    EXPECT_EQ(slider->GetValue(), 50);
}

} // namespace
