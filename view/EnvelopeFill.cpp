#include "view/EnvelopeFill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kFlat = 1e-4f; // an edge rising less than this over a column is level

// Area of the unit-high strip [0, 1] below the level s, integrated from 0 to s.
float StripArea(float s) {
    if (s <= 0)
        return 0;
    return s >= 1 ? s - 0.5f : 0.5f * s * s;
}

// One outline's straight run across a pixel column, from its highest to its
// lowest point (y grows downwards).
class CEdge {
public:
    CEdge(float a, float b) : m_from(std::min(a, b)), m_to(std::max(a, b)) {
        if (m_to - m_from >= kFlat)
            m_perRise = 1.0f / (m_to - m_from);
    }
    float From() const { return m_from; }
    float To() const { return m_to; }
    // The share of the pixel at row y that lies above the edge.
    float ShareAbove(float y) const {
        if (m_perRise == 0)
            return std::clamp(0.5f * (m_from + m_to) - y, 0.0f, 1.0f);
        return (StripArea(m_to - y) - StripArea(m_from - y)) * m_perRise;
    }

private:
    float m_from;
    float m_to;
    float m_perRise = 0; // 0 for a level edge
};

// The colour at every coverage, premultiplied as the picture stores it.
std::array<QRgb, 256> Shades(QRgb colour) {
    std::array<QRgb, 256> shades{};
    for (int alpha = 0; alpha < 256; ++alpha)
        shades[static_cast<std::size_t>(alpha)] =
            qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
    return shades;
}

void FillColumn(QRgb* column, qsizetype stride, int height, const CEnvelopeColumn& left,
                const CEnvelopeColumn& right, const std::array<QRgb, 256>& shades) {
    const CEdge top(left.top, right.top);
    const CEdge bottom(left.bottom, right.bottom);
    const int end = std::min(height, static_cast<int>(std::ceil(bottom.To())));
    // Only the rows an edge crosses need its area.
    for (int y = std::max(0, static_cast<int>(std::floor(top.From()))); y < end; ++y) {
        const auto row = static_cast<float>(y);
        const float aboveBottom = row + 1 <= bottom.From() ? 1.0f : bottom.ShareAbove(row);
        const float aboveTop = row >= top.To() ? 0.0f : top.ShareAbove(row);
        const int alpha = static_cast<int>((aboveBottom - aboveTop) * 255.0f + 0.5f);
        if (alpha > 0)
            column[y * stride] = shades[static_cast<std::size_t>(std::min(alpha, 255))];
    }
}

} // namespace

void FillEnvelope(QImage& picture, const std::vector<CEnvelopeColumn>& columns, QRgb colour) {
    if (columns.size() < 2 || picture.isNull())
        return;
    const std::array<QRgb, 256> shades = Shades(colour);
    QRgb* bits = reinterpret_cast<QRgb*>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const std::size_t width =
        std::min(columns.size() - 1, static_cast<std::size_t>(picture.width()));
    for (std::size_t x = 0; x < width; ++x)
        FillColumn(bits + x, stride, picture.height(), columns[x], columns[x + 1], shades);
}
