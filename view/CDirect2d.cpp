#include "view/CDirect2d.h"

bool CDirect2d::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return false;
    m_target = std::move(target);
    m_target.fill(Qt::transparent);
    return true;
}

bool CDirect2d::Clear(QRgb colour) {
    if (m_target.isNull())
        return false;
    m_target.fill(QColor::fromRgba(colour));
    return true;
}
