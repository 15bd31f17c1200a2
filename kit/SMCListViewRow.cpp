/*
 * Passes the list's focus, keys and mouse on to the windows inside one row panel. Focus moves only
 * through SetFocusChild, which tells the old and the new child; SaveFocus and RestoreFocus park
 * the focused child while the list itself lacks the focus. A press goes to the enabled window
 * under the cursor, which then gets every move and the release; with no press, moves change the
 * hovered child. Pointers kept between calls pass through Live before use, since a refill may have
 * destroyed their windows.
 */
#include "kit/SMCListView.h"

#include <QPainter>

#include <limits>
#include <utility>

namespace {

// Where a release ends a press without a click: outside every window.
constexpr QPoint kNowhere(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());

// Depth-first over all descendants, not only direct children.
bool Holds(const SWindow& parent, const SWindow* w) {
    for (const auto& child : parent.Children())
        if (child.get() == w || Holds(*child, w))
            return true;
    return false;
}

} // namespace

void SItemPanel::OnPaint(QPainter& p) {
    // The row's children and overlay paint after this under the same clip, so a
    // row scrolled in part under the header stays below it.
    p.setClipRect(clip, Qt::IntersectClip);
    SWindow::OnPaint(p);
}

void SItemPanel::SetFocusChild(SWindow* child) {
    if (child == m_focusChild)
        return;
    SWindow* old = m_focusChild;
    m_focusChild = child;
    // Any explicit focus change drops a focus kept by SaveFocus.
    m_savedFocus = nullptr;
    if (old)
        old->OnKillFocus();
    if (child)
        child->OnSetFocus();
}

void SItemPanel::SaveFocus() {
    if (!m_focusChild)
        return;
    SWindow* kept = m_focusChild;
    // SetFocusChild clears m_savedFocus, so the kept child must be stored after this call; in the
    // other order it would be lost.
    SetFocusChild(nullptr);
    m_savedFocus = kept;
}

void SItemPanel::RestoreFocus() {
    if (m_savedFocus)
        SetFocusChild(m_savedFocus);
}

bool SItemPanel::OnKeyDown(int key, const QString& text) {
    return m_focusChild && m_focusChild->OnKeyDown(key, text);
}

SWindow* SItemPanel::WindowAt(const QPoint& pt) {
    SWindow* hit = SWindow::HitTest(pt);
    // A disabled window under the point gives null, so the press reaches no window at all rather
    // than its parent.
    return hit && !hit->IsDisabled(true) ? hit : nullptr;
}

SWindow* SItemPanel::Live(SWindow* w) const {
    return w && (w == this || Holds(*this, w)) ? w : nullptr;
}

void SItemPanel::Press(SWindow* w, const QPoint& pt) {
    // The base-class handler is called for the row itself; calling the override would run this
    // panel's own press dispatch again.
    if (w == this)
        SWindow::OnLButtonDown(pt);
    else if (w)
        w->OnLButtonDown(pt);
}

void SItemPanel::Release(SWindow* w, const QPoint& pt) {
    if (w == this)
        SWindow::OnLButtonUp(pt);
    else if (w)
        w->OnLButtonUp(pt);
}

void SItemPanel::SetHoverChild(SWindow* child) {
    if (child == this)
        child = nullptr;
    if (child == m_hoverChild)
        return;
    // Only a hovered window that still exists is told it was left.
    if (SWindow* old = Live(m_hoverChild))
        old->OnMouseLeave();
    m_hoverChild = child;
    if (child)
        child->OnMouseHover();
}

void SItemPanel::OnLButtonDown(const QPoint& pt) {
    m_pressed = WindowAt(pt);
    Press(m_pressed, pt);
}

void SItemPanel::OnLButtonUp(const QPoint& pt) {
    // Taken first: a click may refill the row.
    Release(Live(std::exchange(m_pressed, nullptr)), pt);
}

void SItemPanel::OnMouseMove(const QPoint& pt) {
    // During a press the pressed window gets every move, even outside it, and the hover does not
    // change.
    if (SWindow* pressed = Live(m_pressed)) {
        pressed->OnMouseMove(pt);
        return;
    }
    SetHoverChild(WindowAt(pt));
    if (m_hoverChild)
        m_hoverChild->OnMouseMove(pt);
}

void SItemPanel::OnMouseLeave() {
    // Releasing at kNowhere lets the pressed window end its press without the release landing on
    // it.
    Release(Live(std::exchange(m_pressed, nullptr)), kNowhere);
    SetHoverChild(nullptr);
    SWindow::OnMouseLeave();
}

void SItemPanel::Forget() {
    SetFocusChild(nullptr);
    // The leave runs only when the row has a hover or a press to undo.
    if (m_hover || m_hoverChild || m_pressed)
        OnMouseLeave();
}
