#pragma once
// One kit application for the whole test program, with an in-memory provider
// for the layouts the tests write.
#include "kit/SApplication.h"
#include "kit/SResProvider.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLineEdit;

SApplication* TestApp();
SResProviderMemory& TestResources();
// Adds a "LAYOUT:name" host layout whose <root> holds the markup.
void AddTestLayout(const SStringW& name, const std::string& rootAttrs, const std::string& body,
                   const std::string& hostAttrs = "width=\"400\" height=\"300\"");
// Sends a mouse event to the widget at pt (widget coordinates), with the left
// button as the event's button unless it is a move.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pt,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
// A left click (press and release) at pt.
void ClickAt(QWidget* w, QPoint pt);
// A key as the window system delivers it: to the focus widget, then up to the
// window while nobody takes it.
void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Sends a vertical wheel turn of delta eighths of a degree at pt.
void SendWheel(QWidget* w, QPoint pt, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Runs the Qt event loop until the condition holds or the time is up.
bool SpinUntil(const std::function<bool()>& done, int ms = 2000);
// Handles everything posted to the UI thread so far, however slow the machine:
// a wait of a fixed time may end before the loop has run once.
void PumpPosted();
// Where the caret before the first character is once the line edit has drawn
// itself, which is when it scrolls; the caret is left where it was. A text
// shows its start where this is as with a text that fits.
int TextStartX(QLineEdit* edit);

// Puts a piece of the application's state back as it was when the scope began,
// so a test that changes it leaves nothing behind for the next one.
template <class T> class ScopedRestore {
public:
    explicit ScopedRestore(T& state) : m_state(state), m_saved(state) {}
    ~ScopedRestore() { m_state = m_saved; }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

private:
    T& m_state;
    T m_saved;
};
