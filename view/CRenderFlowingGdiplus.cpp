#include "view/CRenderFlowingGdiplus.h"

#include "engine/document/CWaveDoc.h"
#include "view/EnvelopeFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kFullScale = 32767.0f;

// How many of received columns from firstPixel on lie inside the document; the
// fetch pads the rest with {0, 0}, which must not draw the silence band.
std::size_t ColumnsInDocument(const CWaveDoc& document, std::int64_t firstPixel,
                              std::size_t received) {
    const std::uint64_t total = document.File().CountColumns(document.GetZoom());
    const auto first = static_cast<std::uint64_t>(firstPixel);
    if (firstPixel < 0 || first >= total)
        return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(received, total - first));
}

// The outlines at each column: every column reaches at least 1 px above the
// middle, even in silence.
std::vector<CEnvelopeColumn> Envelope(const std::vector<CRangeSample>& columns, std::size_t n,
                                      float mid) {
    std::vector<CEnvelopeColumn> outline(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float high = mid - std::max(1.0f, std::trunc(columns[i].max / kFullScale * mid));
        const float low = mid - std::trunc(columns[i].min / kFullScale * mid);
        // A column whose minimum lies above its maximum is filled between them all the same.
        outline[i] = {std::min(high, low), std::max(high, low)};
    }
    return outline;
}

} // namespace

bool CRenderFlowingGdiplus::SetColor(int) {
    return false;
}

bool CRenderFlowingGdiplus::Render(std::int64_t firstPixel) {
    DrawEnvelope(firstPixel);
    return true;
}

const QImage* CRenderFlowingGdiplus::GetBitmap() const {
    return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

bool CRenderFlowingGdiplus::Resize(int width, int height) {
    // A control lower than its ruler asks for a negative height.
    if (width <= 0 || height <= 0)
        return false;
    QImage resized;
    if (m_bitmap.isNull()) {
        resized = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        resized.fill(Qt::transparent);
    } else {
        resized = m_bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (resized.isNull())
        return false; // no memory for the size: the old picture stays
    m_bitmap = std::move(resized);
    return true;
}

void CRenderFlowingGdiplus::DrawEnvelope(std::int64_t firstPixel) {
    if (!m_document || m_bitmap.isNull())
        return;
    std::vector<CRangeSample> columns;
    m_document->GetColumns(columns, firstPixel, m_bitmap.width());
    if (columns.empty())
        return;
    m_bitmap.fill(Qt::transparent);
    const std::size_t n = ColumnsInDocument(*m_document, firstPixel, columns.size());
    if (n == 0)
        return;
    FillEnvelope(m_bitmap, Envelope(columns, n, static_cast<float>(m_bitmap.height() / 2)),
                 kWaveColour);
}
