#include "kit/SHostWidget.h"

#include "kit/SHostWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {
UINT MouseKeys(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? MK_SHIFT : 0) |
           (mods & Qt::ControlModifier ? MK_CONTROL : 0);
}
} // namespace

SHostWidget::SHostWidget(SHostWnd* host) : m_host(host) {
    setMouseTracking(true);
    // A press on a dialog's empty part or label leaves the focus where it is;
    // its controls take it themselves.
    setFocusPolicy(host->HasDialogKeyboard() ? Qt::NoFocus : Qt::ClickFocus);
    setAcceptDrops(true);
}

bool SHostWidget::event(QEvent* e) {
    if (e->type() == QEvent::DeferredDelete)
        return QWidget::event(e); // deletes this
    ++m_busy;
    bool done = QWidget::event(e);
    --m_busy;
    return done;
}

void SHostWidget::paintEvent(QPaintEvent*) {
    if (!m_host)
        return;
    QPainter p(this);
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    m_host->OnPaint(p);
}

void SHostWidget::showEvent(QShowEvent*) {
    // Comes before Qt shows the native window; the host hears once it has.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_host && isVisible())
                m_host->OnShown();
        },
        Qt::QueuedConnection);
}

void SHostWidget::mousePressEvent(QMouseEvent* e) {
    if (m_host)
        m_host->OnMousePress(e->position().toPoint(), e->button() == Qt::RightButton);
}

void SHostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (m_host && e->button() == Qt::LeftButton)
        m_host->OnMousePress(e->position().toPoint(), false, true);
}

void SHostWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (m_host && e->button() == Qt::LeftButton)
        m_host->OnMouseRelease(e->position().toPoint());
}

void SHostWidget::mouseMoveEvent(QMouseEvent* e) {
    if (m_host)
        m_host->OnMouseMove(e->position().toPoint(), e->globalPosition().toPoint(),
                            e->buttons().testFlag(Qt::LeftButton));
}

void SHostWidget::leaveEvent(QEvent*) {
    if (m_host)
        m_host->OnMouseLeave();
}

void SHostWidget::wheelEvent(QWheelEvent* e) {
    if (m_host)
        m_host->OnWheel(e->position().toPoint(), e->angleDelta().y(), MouseKeys(e->modifiers()));
}

void SHostWidget::keyPressEvent(QKeyEvent* e) {
    // A held Space presses a dialog's button once, as one click does.
    if (m_host && m_host->HasDialogKeyboard() && e->key() == Qt::Key_Space && e->isAutoRepeat())
        return;
    if (!m_host || !m_host->OnKey(e->key(), e->modifiers(), e->text()))
        QWidget::keyPressEvent(e);
}

bool SHostWidget::focusNextPrevChild(bool next) {
    return m_host && m_host->FocusNextTabStop(next);
}

SWindow* SHostWidget::InputControl(QRect* caret) const {
    SWindow* focus = m_host ? m_host->GetFocus() : nullptr;
    QRect rc;
    if (!focus || !focus->GetInputCaretRect(rc))
        return nullptr;
    if (caret)
        *caret = rc;
    return focus;
}

QVariant SHostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    QRect caret;
    if (query == Qt::ImEnabled)
        return InputControl() != nullptr;
    if (query == Qt::ImCursorRectangle && InputControl(&caret))
        return caret;
    return QWidget::inputMethodQuery(query);
}

void SHostWidget::inputMethodEvent(QInputMethodEvent* e) {
    SWindow* control = InputControl();
    if (!control)
        return QWidget::inputMethodEvent(e);
    // A composition has begun or moved on: its windows go to the caret.
    if (!e->preeditString().isEmpty())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    if (!e->commitString().isEmpty())
        control->OnKeyDown(0, e->commitString());
    e->accept();
}

void SHostWidget::closeEvent(QCloseEvent* e) {
    // The host decides: a disabled window refuses, others close through their map.
    e->ignore();
    if (m_host)
        m_host->OnCloseRequest();
}

void SHostWidget::resizeEvent(QResizeEvent*) {
    if (m_host)
        m_host->OnResized();
}

void SHostWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Minimising and restoring may keep the size: the host still hears of them.
    if (m_host && e->type() == QEvent::WindowStateChange)
        m_host->OnResized();
    // A dialog's focus mark shows only while the window is active.
    if (m_host && m_host->HasDialogKeyboard() && e->type() == QEvent::ActivationChange)
        update();
    if (e->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        if (m_host)
            m_host->OnDeactivated();
        return;
    }
    // Before Qt, which gives a window without a focus widget to its first edit.
    HoldFreeFocus(Qt::ActiveWindowFocusReason);
    if (m_host)
        m_host->OnActivated();
}

bool SHostWidget::FocusIsHeld() const {
    QWidget* focus = focusWidget();
    return focus && focus->isVisible() && focus->isEnabled();
}

void SHostWidget::HoldFreeFocus(Qt::FocusReason reason) {
    // A control that code gave the focus to before its window could take it.
    if (SWindow* control = m_host && !FocusIsHeld() ? m_host->GetFocus() : nullptr)
        control->SetFocus();
    if (!FocusIsHeld())
        setFocus(reason);
}

void SHostWidget::SetEnabledKeepingFocus(bool enable) {
    if (enable == isEnabled())
        return;
    if (enable) {
        setEnabled(true);
        // A control code asked for meanwhile goes first.
        if (m_focusBeforeDisabled && !(m_host && m_host->GetFocus()))
            m_focusBeforeDisabled->setFocus(Qt::OtherFocusReason);
        HoldFreeFocus(Qt::OtherFocusReason);
        return;
    }
    // Cleared first: disabling a window that holds its own focus would pass
    // it to the first edit on the way.
    m_focusBeforeDisabled = focusWidget();
    if (m_focusBeforeDisabled)
        m_focusBeforeDisabled->clearFocus();
    setEnabled(false);
}

bool SHostWidget::AcceptDrag(QDropEvent* e, bool drop) {
    if (!m_host || !e->mimeData()->hasUrls())
        return false;
    std::vector<SStringW> files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(FromQ(url.toLocalFile()));
    if (files.empty())
        return false;
    QPoint pt = e->position().toPoint();
    IDropTargetKit* target = m_host->DropDispatcher().TargetFor(m_host->HitAt(pt));
    if (!target)
        return false;
    return drop ? target->OnDrop(files, pt) : target->OnDragOver(files, pt);
}

void SHostWidget::dragEnterEvent(QDragEnterEvent* e) {
    if (AcceptDrag(e, false))
        e->acceptProposedAction();
    else
        e->ignore();
}

void SHostWidget::dragMoveEvent(QDragMoveEvent* e) {
    if (AcceptDrag(e, false))
        e->acceptProposedAction();
    else
        e->ignore();
}

void SHostWidget::dropEvent(QDropEvent* e) {
    if (AcceptDrag(e, true))
        e->acceptProposedAction();
    else
        e->ignore();
}
