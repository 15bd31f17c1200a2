/*
 * Attribute handling and painting for the image and icon controls. SImageWnd keeps an icon index,
 * a tile mode and an aspect flag, and paints its skin centred at natural size, fitted with its
 * aspect kept, or stretched. SIconWnd loads an image resource through SApplication at the resolved
 * "iconSize", scales it down or up to that square, and draws it centred over the base paint. A
 * scale change reloads the icon, so its pixel size follows the scale.
 */
#include "kit/SImageWnd.h"

#include "kit/SApplication.h"

#include <QPainter>

bool SImageWnd::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"iconIndex")
        m_iconIndex = ParseInteger(value);
    else if (name == L"tile")
        m_tile = ParseInteger(value);
    else if (name == L"keepAspect")
        m_keepAspect = ParseBoolAttr(value);
    else
        return SWindow::SetAttribute(name, value, loading);
    // While loading, no repaint is asked for; a later change repaints at once.
    if (!loading)
        Invalidate();
    return true;
}

void SImageWnd::DrawPicture(QPainter& p, const QRect& rc, const QImage& picture, int tileMode,
                            bool smooth) {
    if (picture.isNull() || rc.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // IntersectClip keeps any clip already set, so a kNaturalSize picture larger than rc does not
    // spill outside it.
    p.setClipRect(rc, Qt::IntersectClip);
    if (tileMode == kStretch)
        p.drawImage(rc, picture);
    else if (tileMode == kNaturalSize)
        p.drawImage(rc.topLeft(), picture);
    else if (tileMode == kTiled) {
        // The tiles start at rc's corner, not at the painter's origin.
        p.setBrushOrigin(rc.topLeft());
        p.fillRect(rc, QBrush(picture));
    }
    p.restore();
}

void SImageWnd::OnPaint(QPainter& p) {
    DrawSkin(p, m_keepAspect);
}

void SImageWnd::DrawSkin(QPainter& p, bool keepAspect) {
    std::shared_ptr<ISkin> skin = GetSkin();
    if (!skin)
        return;
    QSize s = skin->Size(GetScale());
    QRect rc = GetClientRect();
    // A skin without a size falls through both branches and is stretched to the whole client
    // rectangle. Example: a 16x16 skin in a 40x30 client is drawn 16x16 at (12,7); a 100x50 skin
    // in 40x40 with keepAspect becomes 40x20, centred at y 10.
    const bool sized = s.isValid() && !s.isEmpty();
    if (sized && s.width() <= rc.width() && s.height() <= rc.height()) {
        QRect r(QPoint(0, 0), s);
        r.moveCenter(rc.center());
        rc = r;
    } else if (sized && keepAspect) {
        QRect r(QPoint(0, 0), s.scaled(rc.size(), Qt::KeepAspectRatio));
        r.moveCenter(rc.center());
        rc = r;
    }
    skin->Draw(p, rc, m_iconIndex, GetScale());
}

bool SIconWnd::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"src") {
        m_src = value;
        ReloadIcon();
    } else if (name == L"iconSize") {
        // Reset first, so a value that does not set the size leaves 0 rather than the previous
        // size.
        m_iconSize = kZeroDp;
        SApplication::Instance()->ResolveLayoutSize(value, SLayoutSize::kDp, m_iconSize);
        // Without "src" there is nothing to reload yet; a later "src" loads at this size.
        if (!m_src.empty())
            ReloadIcon();
    } else {
        return SWindow::SetAttribute(name, value, loading);
    }
    // The desired size follows the icon, so the tree is laid out again.
    if (!loading)
        RequestRelayout();
    return true;
}

bool SIconWnd::LoadIcon(const SStringW& resName, int sizePx) {
    QImage img = SApplication::Instance()->LoadImage(resName, GetScale());
    // KeepAspectRatio: a 64x32 image at sizePx 16 becomes 16x8.
    if (!img.isNull() && sizePx > 0)
        img = img.scaled(sizePx, sizePx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    SetIcon(img);
    return !img.isNull();
}

void SIconWnd::ReloadIcon() {
    LoadIcon(m_src, m_iconSize.ToPx(GetScale()));
}

void SIconWnd::SetIcon(const QImage& icon) {
    m_icon = icon;
    Invalidate();
}

QSize SIconWnd::GetDesiredSize(int wLimit, int hLimit) const {
    QSize s = SWindow::GetDesiredSize(wLimit, hLimit);
    // The control is never smaller than its icon.
    return s.expandedTo(m_icon.size());
}

void SIconWnd::OnScaleChanged() {
    if (!m_src.empty())
        ReloadIcon();
    SWindow::OnScaleChanged();
}

void SIconWnd::OnPaint(QPainter& p) {
    // The base paint runs first, so the icon lies on top of it.
    SWindow::OnPaint(p);
    if (m_icon.isNull())
        return;
    QRect r(QPoint(0, 0), m_icon.size());
    r.moveCenter(GetClientRect().center());
    p.drawImage(r, m_icon);
}
