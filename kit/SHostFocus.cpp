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

// A rounded outline at this distance outside the shape.
QPainterPath Outline(const QRect& around, int radius, qreal out) {
    QPainterPath path;
    path.addRoundedRect(QRectF(around).adjusted(-out, -out, out, out), radius + out, radius + out);
    return path;
}

// A ring a little outside the shape, apart from it by a gap of the dialog's
// white (a slider's rail runs under it), so it reads on any fill; its width and
// gap are whole pixels at every scale, its edges on pixel lines.
void PaintFocusRing(QPainter& p, const QRect& around, int radius, int scale) {
    const int width = RingWidth(scale), gap = RingReach(scale) - width;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, gap));
    p.drawPath(Outline(around, radius, gap / 2.0));
    p.setPen(QPen(kFocusBlue, width));
    p.drawPath(Outline(around, radius, gap + width / 2.0));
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
    // Not cut by a row that fits the control tightly; only a control its
    // ancestors show in part (scrolled) keeps its mark to that part.
    const QRect whole = control->GetWindowRect();
    const QRect shown = control->VisiblePart();
    const int reach = RingReach(m_scale);
    p.save();
    if (shown != whole)
        p.setClipRect(shown.adjusted(-reach, -reach, reach, reach));
    PaintFocusRing(p, control->FocusMarkRect(), control->FocusMarkRadius(), m_scale);
    p.restore();
}
