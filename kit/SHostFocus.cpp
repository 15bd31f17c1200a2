#include "kit/SHostWnd.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
// The colour of a focused list's border.
const QColor kFocusBlue(0x3b, 0x82, 0xf6);

int RingWidth(int scale) {
    return DpToPx(2, scale);
}

// How far the ring's outer edge lies outside the shape.
int RingReach(int scale) {
    return DpToPx(2, scale) + RingWidth(scale);
}

// A ring a little outside the shape, with a gap, so it reads on any fill; its
// width and gap are whole pixels at every scale, its edges on pixel lines.
void PaintFocusRing(QPainter& p, const QRect& around, int radius, int scale) {
    const qreal out = RingReach(scale) - RingWidth(scale) / 2.0;
    QPainterPath ring;
    ring.addRoundedRect(QRectF(around).adjusted(-out, -out, out, out), radius + out, radius + out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFocusBlue, RingWidth(scale)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
}
} // namespace

void SHostWnd::SetFocus(SWindow* control) {
    if (control == m_focus)
        return;
    SWindow* old = m_focus;
    m_focus = control;
    if (old)
        old->OnKillFocus();
    if (control)
        control->OnSetFocus();
    if (m_dialogKeyboard)
        Invalidate();
}

void SHostWnd::TakeKeysFromChildren() {
    if (m_widget && m_widget->focusWidget() != m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void SHostWnd::PaintFocusMark(QPainter& p) {
    SWindow* control = m_focus;
    // Fields and lists show the focus themselves (a caret, a border).
    if (!control || !m_dialogKeyboard || control->KeyboardWidget() || !control->IsTabStop() ||
        !m_widget || !m_widget->isActiveWindow() || !control->IsVisible(true) ||
        control->IsDisabled(true))
        return;
    // Round the part of the control its ancestors show, not cut by a row that
    // fits the control tightly.
    QRect shown = control->GetWindowRect();
    for (const SWindow* w = control->GetParent(); w; w = w->GetParent())
        shown &= w->GetWindowRect();
    const int reach = RingReach(m_scale);
    p.save();
    p.setClipRect(shown.adjusted(-reach, -reach, reach, reach));
    PaintFocusRing(p, control->FocusMarkRect(), control->FocusMarkRadius(), m_scale);
    p.restore();
}
