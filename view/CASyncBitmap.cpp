/*
 * Holds one picture under a mutex for loads on any thread. Loads decode outside the lock, Store
 * crops and swaps the result in, and Picture hands readers a copy.
 */
#include "view/CASyncBitmap.h"

#include <QPainter>

void CASyncBitmap::SetEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    // Written under the lock so that Store, which rechecks it under the same lock, never stores
    // after a disable has cleared the picture.
    m_enabled.store(enabled ? 1 : 0);
    if (!enabled)
        m_picture = QImage();
}

void CASyncBitmap::SetCrop(int crop) {
    std::lock_guard lock(m_mutex);
    m_crop = crop;
}

bool CASyncBitmap::LoadFromFile(const std::string& path) {
    if (!IsEnabled())
        return HasPicture();
    return Store(QImage(QString::fromStdString(path)));
}

bool CASyncBitmap::LoadFromMemory(const char* data, std::size_t length) {
    if (!IsEnabled())
        return HasPicture();
    if (!data || length == 0)
        return false;
    QImage decoded;
    decoded.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<int>(length));
    return Store(std::move(decoded));
}

QImage CASyncBitmap::Picture() const {
    std::lock_guard lock(m_mutex);
    return IsEnabled() ? m_picture : QImage();
}

bool CASyncBitmap::HasPicture() const {
    std::lock_guard lock(m_mutex);
    return !m_picture.isNull();
}

bool CASyncBitmap::Store(QImage decoded) {
    // The shown picture stays until a new one has decoded.
    if (decoded.isNull())
        return false;
    decoded = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int crop = kCropNone;
    {
        std::lock_guard lock(m_mutex);
        // The crop is read under the lock but applied outside it, so drawing the circle does not
        // block readers.
        crop = m_crop;
    }
    if (crop == kCropCircle)
        decoded = CreateCircleBitmap(decoded);
    std::lock_guard lock(m_mutex);
    // A disable during the decode wins, and the picture it cleared stays empty.
    if (!IsEnabled())
        return !m_picture.isNull();
    m_picture = std::move(decoded);
    return true;
}

QImage CreateCircleBitmap(const QImage& source) {
    QImage circle(source.size(), QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The brush tiles the source from the origin, so the ellipse filled over the whole rect shows
    // the source's pixels in place.
    painter.setBrush(QBrush(source));
    painter.drawEllipse(QRectF(circle.rect()));
    return circle;
}
