#include "kit/SImageWnd.h"

#include "kit/SApplication.h"

#include <QPainter>

void SImageWnd::OnPaint(QPainter& p) {
    std::shared_ptr<ISkin> skin = GetSkin();
    if (!skin)
        return;
    QSize s = skin->Size(GetScale());
    QRect rc = GetClientRect();
    if (s.isValid() && !s.isEmpty() && s.width() <= rc.width() && s.height() <= rc.height()) {
        QRect r(QPoint(0, 0), s);
        r.moveCenter(rc.center());
        rc = r;
    }
    skin->Draw(p, rc, 0, GetScale());
}

bool SIconWnd::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"src") {
        m_src = value;
        LoadIcon(m_src, m_sizeDp ? DpToPx(m_sizeDp, GetScale()) : 0);
    } else if (name == L"iconSize") {
        m_sizeDp = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
        if (!m_src.empty())
            LoadIcon(m_src, DpToPx(m_sizeDp, GetScale()));
    } else {
        return SWindow::SetAttribute(name, value, loading);
    }
    if (!loading)
        RequestRelayout();
    return true;
}

bool SIconWnd::LoadIcon(const SStringW& resName, int sizePx) {
    QImage img = SApplication::Instance()->LoadImage(resName, GetScale());
    if (!img.isNull() && sizePx > 0)
        img = img.scaled(sizePx, sizePx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    SetIcon(img);
    return !img.isNull();
}

void SIconWnd::SetIcon(const QImage& icon) {
    m_icon = icon;
    Invalidate();
}

QSize SIconWnd::GetDesiredSize(int wLimit, int hLimit) const {
    QSize s = SWindow::GetDesiredSize(wLimit, hLimit);
    return s.expandedTo(m_icon.size());
}

void SIconWnd::OnScaleChanged() {
    if (!m_src.empty())
        LoadIcon(m_src, m_sizeDp ? DpToPx(m_sizeDp, GetScale()) : 0);
    SWindow::OnScaleChanged();
}

void SIconWnd::OnPaint(QPainter& p) {
    SWindow::OnPaint(p);
    if (m_icon.isNull())
        return;
    QRect r(QPoint(0, 0), m_icon.size());
    r.moveCenter(GetClientRect().center());
    p.drawImage(r, m_icon);
}
