#include "kit/SHostWnd.h"
#include "kit/SWindow.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {
// Reports an embedded widget's focus changes.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void(bool)> onChange)
        : QObject(parent), m_onChange(std::move(onChange)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // A popup (a list's own drop-down) takes the keys only while it is
        // open: Qt gives them back to the widget, so the control keeps its focus.
        if (e->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason)
            return false;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            m_onChange(e->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(bool)> m_onChange;
};
} // namespace

bool SWindow::IsFocused() const {
    return m_host && m_host->GetFocus() == this;
}

void SWindow::SetFocus() {
    if (!m_host)
        return;
    m_host->SetFocus(this);
    if (!KeyboardWidget())
        m_host->TakeKeysFromChildren();
}

void SWindow::FocusForTyping(bool forward) {
    // The kit's focus first, then Qt's with Tab's reason.
    SWindow::SetFocus();
    if (QWidget* keys = KeyboardWidget())
        keys->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

int SWindow::FocusMarkRadius() const {
    return DpToPx(4, GetScale());
}

bool SWindow::InKeyboardDialog() const {
    return m_host && m_host->HasDialogKeyboard();
}

void SWindow::OnSetFocus() {
    EventSetFocus evt(this);
    FireEvent(evt);
}

void SWindow::OnKillFocus() {
    // Focus moved to another control of the host: the embedded widget lets go
    // too. Not when the window itself lost it: activation brings it back here.
    if (QWidget* keys = KeyboardWidget(); keys && keys->hasFocus())
        LetGoOfKeyboard(keys);
    EventKillFocus evt(this);
    FireEvent(evt);
}

void SWindow::FollowKeyboardFocus(QWidget* keys) {
    // Each change fires one set-focus or kill-focus event.
    keys->installEventFilter(new FocusWatcher(keys, [this](bool in) {
        if (!m_host)
            return;
        if (in)
            m_host->SetFocus(this);
        else if (m_host->GetFocus() == this)
            m_host->SetFocus(nullptr);
    }));
}

void SWindow::LetGoOfKeyboard(QWidget* keys) {
    if (keys && keys->window()->focusWidget() == keys && m_host && m_host->Widget())
        m_host->Widget()->setFocus(Qt::OtherFocusReason);
}

void SWindow::HandFocusToWindowIfUnreachable() {
    if (IsFocused() && (!IsVisible(true) || IsDisabled(true)))
        m_host->SetFocus(nullptr);
}
