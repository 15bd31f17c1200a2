/*
 * Implements a progress bar and a slider built on it. SProgress keeps its value inside [m_min,
 * m_max], centres a rail vertically in the client area and maps values linearly onto the rail's
 * width; it paints the rail skin, then the filled part up to the value. SSliderBar overrides
 * RailRect to inset the rail by half a thumb at each end, so ThumbRect, PosToValue and painting
 * all share one mapping. Mouse drags and keys both go through MoveToValue, which clamps the value
 * and reports it only when it changes.
 */
#include "kit/SSliderBar.h"

#include "kit/SApplication.h"

#include <QPainter>
#include <algorithm>

bool SProgress::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    // The value is parsed as a base-10 integer before the name is known; text that is not a number
    // gives 0, and the skin branches ignore it.
    int v = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    if (name == L"min")
        m_min = v;
    else if (name == L"max")
        m_max = v;
    else if (name == L"value")
        m_value = v;
    else if (name == L"skinBkgnd")
        m_skinBkgnd = SApplication::Instance()->GetSkin(value);
    else if (name == L"skinPos")
        m_skinPos = SApplication::Instance()->GetSkin(value);
    else
        return SWindow::SetAttribute(name, value, loading);
    // Attributes assign min, max and value directly, without the clamping that SetRange and
    // SetValue apply.
    Invalidate();
    return true;
}

void SProgress::SetRange(int minValue, int maxValue) {
    m_min = minValue;
    // A maximum below the minimum collapses the range: SetRange(10, 5) gives 10..10, and clamping
    // the current value again pins it to 10.
    m_max = std::max(minValue, maxValue);
    SetValue(m_value);
}

void SProgress::GetRange(int& minValue, int& maxValue) const {
    minValue = m_min;
    maxValue = m_max;
}

void SProgress::SetValue(int value) {
    m_value = std::clamp(value, m_min, m_max);
    Invalidate();
}

QRect SProgress::RailRect() const {
    QRect rc = GetClientRect();
    // The rail's height comes from the background skin, or 4 dp when there is no skin or it
    // reports no height. It is then capped to the client height.
    int h = m_skinBkgnd && m_skinBkgnd->Size(GetScale()).height() > 0
                ? m_skinBkgnd->Size(GetScale()).height()
                : DpToPx(4, GetScale());
    h = std::min(h, rc.height());
    // For example, a rail 4 px high in a client area 20 px high starts 8 px below the client's
    // top.
    return QRect(rc.left(), rc.top() + (rc.height() - h) / 2, rc.width(), h);
}

int SProgress::ValueToPos(int value, const QRect& rail) const {
    // An empty range maps every value to the rail's left edge instead of dividing by zero.
    if (m_max <= m_min)
        return rail.left();
    // The product is computed in 64 bits so large ranges cannot overflow. Value 50 of 0..100 on a
    // rail at left 10 that is 200 px wide maps to 10 + 100 = 110.
    return rail.left() + int((long long)(value - m_min) * rail.width() / (m_max - m_min));
}

void SProgress::OnPaint(QPainter& p) {
    DrawBackground(p, GetWindowRect());
    QRect rail = RailRect();
    if (m_skinBkgnd)
        m_skinBkgnd->Draw(p, rail, 0, GetScale());
    QRect filled = rail;
    // The filled part ends one pixel before the value's position, so at the minimum its width is 0
    // and the position skin is not drawn.
    filled.setRight(ValueToPos(m_value, rail) - 1);
    if (m_skinPos && filled.width() > 0)
        m_skinPos->Draw(p, filled, 0, GetScale());
}

bool SSliderBar::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"skinThumb")
        return SProgress::SetAttribute(name, value, loading);
    m_skinThumb = SApplication::Instance()->GetSkin(value);
    return true;
}

bool SSliderBar::HasThumb() const {
    // The thumb exists only while the slider and all its ancestors are enabled.
    return !IsDisabled(true);
}

QSize SSliderBar::ThumbSize() const {
    const QSize s = m_skinThumb ? m_skinThumb->Size(GetScale()) : QSize();
    // With no thumb skin, or one that reports an empty size, the thumb is 12 by 12 dp.
    return s.isEmpty() ? QSize(DpToPx(12, GetScale()), DpToPx(12, GetScale())) : s;
}

// The thumb's centre runs over the rail, its left edge from the client's left
// to the client's right less the thumb.
QRect SSliderBar::RailRect() const {
    const QRect rail = SProgress::RailRect();
    if (!HasThumb())
        return rail;
    // The thumb's width is capped to the rail's width, so the inset rail's width never goes below
    // zero.
    const int thumb = std::min(ThumbSize().width(), rail.width());
    // For a rail at left 0 that is 100 px wide and a thumb 12 px wide, the rail becomes left 5,
    // width 88. The thumb's left edge then runs from 0 to 88, so its right edge never passes pixel
    // 99.
    return QRect(rail.left() + (thumb - 1) / 2, rail.top(), rail.width() - thumb, rail.height());
}

QRect SSliderBar::ThumbRect() const {
    QRect rail = RailRect();
    QRect r(QPoint(0, 0), ThumbSize());
    // The thumb is centred on the value's position horizontally and on the rail vertically.
    r.moveCenter(QPoint(ValueToPos(m_value, rail), rail.center().y()));
    return r;
}

int SSliderBar::PosToValue(int x) const {
    QRect rail = RailRect();
    if (rail.width() <= 0)
        return m_min;
    // The ratio is clamped, so a point past either end gives min or max, and +0.5 rounds to the
    // nearest value. On the 88 px rail above with range 0..100, x = 49 gives t = 0.5, which is
    // value 50.
    double t = std::clamp(double(x - rail.left()) / rail.width(), 0.0, 1.0);
    return m_min + int(t * (m_max - m_min) + 0.5);
}

void SSliderBar::FirePos() {
    EventSliderPos evt(this, m_value);
    FireEvent(evt);
}

void SSliderBar::MoveToValue(int value) {
    value = std::clamp(value, m_min, m_max);
    // An unchanged value fires nothing, so dragging within one value, or pressing Home at the
    // minimum, sends no event.
    if (value == m_value)
        return;
    SetValue(value);
    FirePos();
}

void SSliderBar::MoveTo(const QPoint& pt) {
    MoveToValue(PosToValue(pt.x()));
}

bool SSliderBar::KeyTarget(int key, int& value) const {
    // Page Up and Page Down cross the range in ten steps.
    const int page = std::max(1, (m_max - m_min) / 10);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Targets may fall outside the range; MoveToValue clamps them.
        value = m_value - 1;
        return true;
    case Qt::Key_Right:
    case Qt::Key_Up:
        value = m_value + 1;
        return true;
    case Qt::Key_PageDown:
        value = m_value - page;
        return true;
    case Qt::Key_PageUp:
        value = m_value + page;
        return true;
    case Qt::Key_Home:
        value = m_min;
        return true;
    case Qt::Key_End:
        value = m_max;
        return true;
    default:
        return false;
    }
}

bool SSliderBar::OnKeyDown(int key, const QString&) {
    int value = m_value;
    // Keys act only while the slider is a tab stop; otherwise false leaves the key unhandled.
    if (!IsTabStop() || !KeyTarget(key, value))
        return false;
    MoveToValue(value);
    return true;
}

void SSliderBar::OnLButtonDown(const QPoint& pt) {
    // The base class marks the slider pushed and may take focus before the drag begins. The thumb
    // then jumps to the press point at once.
    SWindow::OnLButtonDown(pt);
    m_dragging = true;
    MoveTo(pt);
}

// The thumb follows the pointer only between a press and its release.
void SSliderBar::OnMouseMove(const QPoint& pt) {
    if (m_dragging)
        MoveTo(pt);
}

void SSliderBar::OnLButtonUp(const QPoint& pt) {
    // The drag ends before the base class clears the pushed state.
    m_dragging = false;
    SWindow::OnLButtonUp(pt);
}

void SSliderBar::OnPaint(QPainter& p) {
    SProgress::OnPaint(p);
    if (!HasThumb())
        return;
    QRect thumb = ThumbRect();
    if (m_skinThumb) {
        // The thumb skin is drawn with the control's state, so it can show hover and pushed
        // frames.
        m_skinThumb->Draw(p, thumb, GetState(), GetScale());
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Without a thumb skin, the thumb is a white circle with a 2 px blue outline, inset 1 px so
    // the pen stays inside the thumb rect. save and restore keep the pen, brush and antialiasing
    // from reaching later drawing.
    p.setPen(QPen(QColor(0x3b, 0x82, 0xf6), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(thumb).adjusted(1, 1, -1, -1));
    p.restore();
}
