/*
 * Checks FillEnvelope, which fills the band between each column's top and bottom edge in a colour,
 * against Qt drawing the same outline as one antialiased polygon. Pictures are 12 × 40
 * premultiplied ARGB and must agree per channel within kRounding. The outlines cover flat,
 * spiking, crossing, fractional, out-of-picture and too-many-column cases, and fewer than two
 * columns must draw nothing.
 */
#include "view/EnvelopeFill.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygonF>

#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kColour = 0xFF99CEFE;
constexpr int kWidth = 12;
constexpr int kHeight = 40;
constexpr int kRounding = 2; // per channel: Qt works in 1/256 px and rounds its own way

QImage Clear() {
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

// The same outline filled by Qt as one antialiased polygon with the winding rule.
QImage FilledByQt(const std::vector<CEnvelopeColumn>& columns) {
    // Column i lies at x = i. Tops run left to right and bottoms back right to left, so n columns
    // span n - 1 px, and the fourteen-column case runs past the 12 px picture.
    QPolygonF outline;
    for (std::size_t i = 0; i < columns.size(); ++i)
        outline << QPointF(static_cast<qreal>(i), columns[i].top);
    // The post-decrement test visits columns.size() - 1 down to 0 and stops without wrapping below
    // zero.
    for (std::size_t i = columns.size(); i-- > 0;)
        outline << QPointF(static_cast<qreal>(i), columns[i].bottom);
    QImage picture = Clear();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColour));
    painter.drawPolygon(outline, Qt::WindingFill);
    return picture;
}

// The pixels where the two pictures differ by more than rounding, as "x,y".
std::vector<std::string> Differences(const QImage& a, const QImage& b) {
    std::vector<std::string> far;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > kRounding ||
                std::abs(qRed(p) - qRed(q)) > kRounding ||
                std::abs(qGreen(p) - qGreen(q)) > kRounding ||
                std::abs(qBlue(p) - qBlue(q)) > kRounding)
                far.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    return far;
}

TEST(FillEnvelope, MatchesQtsAntialiasedPolygonFill) {
    const std::vector<std::pair<const char*, std::vector<CEnvelopeColumn>>> outlines = {
        {"a silent band", {{19, 20}, {19, 20}, {19, 20}, {19, 20}}},
        {"one column spiking to the top", {{19, 20}, {19, 20}, {0, 38}, {19, 20}, {19, 20}}},
        {"full swings at every column",
         {{2, 38}, {30, 31}, {0, 40}, {18, 22}, {1, 39}, {25, 26}, {3, 30}, {19, 20}}},
        {"fractional slopes", {{10.25f, 20.5f}, {12.75f, 21.1f}, {11.5f, 30.9f}, {13, 24.3f}}},
        {"outlines meeting", {{20, 20}, {10, 30}, {20, 20}, {20, 20.5f}}},
        {"past the picture's top and bottom", {{-5, 45}, {8, 12}, {-20, 60}, {0, 40}}},
        {"more columns than pixels",
         {{5, 35},
          {6, 34},
          {7, 33},
          {8, 32},
          {9, 31},
          {10, 30},
          {11, 29},
          {12, 28},
          {13, 27},
          {14, 26},
          {15, 25},
          {16, 24},
          {17, 23},
          {18, 22}}},
    };
    for (const auto& [name, columns] : outlines) {
        QImage picture = Clear();
        FillEnvelope(picture, columns, kColour);
        EXPECT_EQ(Differences(picture, FilledByQt(columns)), std::vector<std::string>{}) << name;
    }
}

TEST(FillEnvelope, FewerThanTwoColumnsDrawNothing) {
    // Neither an empty list nor a single column has any width between columns, so the picture must
    // stay clear.
    for (const std::vector<CEnvelopeColumn>& columns :
         {std::vector<CEnvelopeColumn>{}, std::vector<CEnvelopeColumn>{{0, 40}}}) {
        QImage picture = Clear();
        FillEnvelope(picture, columns, kColour);
        EXPECT_EQ(picture, Clear()) << columns.size();
    }
}

} // namespace
