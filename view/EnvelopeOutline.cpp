#include "view/EnvelopeOutline.h"

#include "engine/document/CWaveDoc.h"

#include <algorithm>
#include <cmath>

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

} // namespace

bool EnvelopeOutline(const CWaveDoc& document, std::int64_t firstPixel, int width, int height,
                     std::vector<CEnvelopeColumn>& outline) {
    std::vector<CRangeSample> columns;
    document.GetColumns(columns, firstPixel, width);
    if (columns.empty())
        return false;
    const std::size_t n = ColumnsInDocument(document, firstPixel, columns.size());
    const auto mid = static_cast<float>(height / 2);
    outline.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        const float high = mid - std::max(1.0f, std::trunc(columns[i].max / kFullScale * mid));
        const float low = mid - std::trunc(columns[i].min / kFullScale * mid);
        // A column whose minimum lies above its maximum is filled between them all the same.
        outline[i] = {std::min(high, low), std::max(high, low)};
    }
    return true;
}

bool ResizePicture(QImage& picture, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    QImage resized;
    if (picture.isNull()) {
        resized = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        resized.fill(Qt::transparent);
    } else {
        resized = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (resized.isNull())
        return false;
    picture = std::move(resized);
    return true;
}
