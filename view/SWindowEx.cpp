/*
 * Adds a corner radius and a fill colour, and paints that fill as an antialiased rounded rectangle
 * before the base window paints.
 */
#include "view/SWindowEx.h"

#include "kit/SApplication.h"

#include <QPainter>
#include <QPainterPath>

bool SWindowEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SApplication* app = SApplication::Instance();
    bool known = false;
    if (name == L"round")
        known = app->ResolveLayoutSize(value, m_round);
    else if (name == L"colorRoundBkgnd")
        known = !value.empty() && app->ResolveColor(value, m_roundBkColor);
    else
        return SWindow::SetAttribute(name, value, loading);
    // A value that fails to resolve returns false; only a resolved value set after loading relays
    // out and repaints.
    if (known && !loading) {
        RequestRelayout();
        Invalidate();
    }
    return known;
}

void SWindowEx::OnPaint(QPainter& p) {
    // The fill goes under the window's own background, skin and text.
    if (m_roundBkColor != CR_INVALID) {
        // The layout size becomes pixels for the painter's corner radii.
        const qreal r = ToPx(m_round);
        QPainterPath path;
        path.addRoundedRect(QRectF(GetWindowRect()), r, r); // the padding too
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, ToQColor(m_roundBkColor));
        p.restore();
    }
    SWindow::OnPaint(p);
}
