// Drawing the engine's page into the web-view control.
#include "online/ui/web/SWkeWebkit.h"

#include "online/web/WebEngine.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kOpaque = 255;

// The part of the page under a control rectangle: its offset from the client
// origin and its size, both in engine pixels.
QRect PageSource(const QRect& target, const QRect& client, float f) {
    return QRect(int(float(target.left() - client.left()) * f),
                 int(float(target.top() - client.top()) * f), int(float(target.width()) * f),
                 int(float(target.height()) * f));
}
} // namespace

void SWkeWebkit::OnPaint(QPainter& p) {
    if (!m_view)
        return;
    const wkeViewBitmap* page = Wke().wkeGetViewDC(m_view);
    if (!page || !page->pixels || page->width <= 0 || page->height <= 0)
        return;
    const QRect client = GetClientRect();
    p.save();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(client), m_corner, m_corner);
    p.setClipPath(rounded, Qt::IntersectClip);
    const QRect target = p.clipBoundingRect().toAlignedRect() & client;
    // Wraps the engine's pixels without copying; used only inside this call.
    const QImage image(reinterpret_cast<const uchar*>(page->pixels), page->width, page->height,
                       page->width * 4, QImage::Format_ARGB32_Premultiplied);
    const float f = EngineFactor();
    const QRect source = PageSource(target, client, f);
    if (m_opacity < kOpaque) {
        p.setOpacity(m_opacity / double(kOpaque));
        p.drawImage(target, image, source);
    } else if (int(f * 100) == 100) {
        // One to one, OR-ed onto what lies below, as the page was always drawn.
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(target.topLeft(), image, source);
    } else if (!source.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image, source);
    }
    p.restore();
}
