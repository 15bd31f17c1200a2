/*
 * Owns one premultiplied ARGB surface and a fixed font. Every drawing call goes through Paint,
 * which opens a painter on the surface, sets white ink and the font, runs the drawing and ends it.
 */
#include "view/CDirect2d.h"

#include "kit/SFontResolver.h"

#include <QPainter>

namespace {
constexpr int kTextPixelSize = 50;
} // namespace

CDirect2d::CDirect2d() : m_font(ResolveFontFamily(QStringLiteral("Helvetica"))) {
    m_font.setPixelSize(kTextPixelSize);
    m_font.setWeight(QFont::Normal);
    m_font.setStyle(QFont::StyleNormal);
    m_font.setStretch(QFont::Unstretched);
}

bool CDirect2d::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // Built into a local first, so a failed allocation leaves the old surface in place.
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

bool CDirect2d::Paint(const std::function<void(QPainter&)>& draw) {
    if (m_target.isNull())
        return false;
    QPainter painter;
    // A painter that does not begin draws nothing and gives false.
    if (!painter.begin(&m_target))
        return false;
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(m_font);
    draw(painter);
    // The result of end is the result of the whole drawing.
    return painter.end();
}

bool CDirect2d::DrawText(const std::wstring& text, const QRectF& rc) {
    return Paint([&](QPainter& p) {
        p.drawText(rc, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdWString(text));
    });
}

bool CDirect2d::DrawRect(const QRectF& rc) {
    // One rectangle goes through the same painter setup as many.
    return DrawRects({rc});
}

bool CDirect2d::DrawRects(const std::vector<QRectF>& rects) {
    return Paint([&](QPainter& p) {
        for (const QRectF& rc : rects)
            p.drawRect(rc);
    });
}
