#pragma once
// The Qt widget of a host window: forwards Qt's events to its SHostWnd.
#include <QPointer>
#include <QWidget>

class SHostWnd;
class SWindow;

class SHostWidget : public QWidget {
public:
    explicit SHostWidget(SHostWnd* host);
    void Detach() { m_host = nullptr; }
    bool IsBusy() const { return m_busy > 0; }
    // Enables or disables the window. The widget that held its keyboard focus
    // gets it back on enabling, else the window itself: Qt drops a disabled
    // window's focus, and activation would then give it to the first edit.
    void SetEnabledKeepingFocus(bool enable);
    // Input methods are enabled while the focused control takes composed text,
    // and place their windows at its caret.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab, also from an embedded field or list, go round the
    // host's tab stops.
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // When no shown control holds the window's keyboard focus, the window
    // holds it itself: an edit gets it only from a click, Tab or code.
    void HoldFreeFocus(Qt::FocusReason reason);
    // A shown, enabled widget holds the window's focus.
    bool FocusIsHeld() const;
    // The focused control when it takes composed text, with its caret.
    SWindow* InputControl(QRect* caret = nullptr) const;
    bool AcceptDrag(QDropEvent* e, bool drop);
    SHostWnd* m_host;
    int m_busy = 0; // depth of event handling
    QPointer<QWidget> m_focusBeforeDisabled;
};
