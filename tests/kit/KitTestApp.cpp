/*
 * Creates one SApplication for the whole test program on first use and drops it from a gtest
 * global environment when the run ends. It also supplies helpers that push synthetic mouse, key
 * and wheel events through Qt and pump the event loop. TestApp sets the offscreen platform unless
 * one is already chosen, then attaches the in-memory resource provider. TestResources and
 * AddTestLayout go through TestApp, so the provider is attached before any layout is added. A
 * listener appended during static initialisation lifts held modifier keys after each test.
 */
#include "KitTestApp.h"

#include "foundation/TextConvert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
class KitEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        // Deferred deletions are delivered while the application still exists; once it is reset,
        // nothing would run them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
    std::unique_ptr<SApplication> app;
    SResProviderMemory resources;
};

// gtest takes ownership of the environment; the pointer is kept so the helpers can reach its
// members.
KitEnvironment* g_env =
    static_cast<KitEnvironment*>(::testing::AddGlobalTestEnvironment(new KitEnvironment));

// Qt keeps the modifiers of the last key a test sent as held, and controls that
// read them would see Ctrl down in the next test: every test ends with the keys
// up, as a person's hand lifts.
class KeysUpAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!qApp || QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        // A throwaway widget takes a key press that carries no modifiers, which makes Qt record
        // the held modifiers as none.
        QWidget target;
        QKeyEvent keysUp(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(&target, &keysUp);
    }
};
// Runs during static initialisation, so the listener is in place before any test starts; gtest
// owns the listener.
const bool g_keysUp = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeysUpAfterEachTest);
    return true;
}();
// QApplication needs argc and argv to stay valid for its whole life, so they have static storage
// here.
int g_argc = 1;
char g_arg0[] = "kit_tests";
char* g_argv[] = {g_arg0, nullptr};
} // namespace

SApplication* TestApp() {
    if (!g_env->app) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_env->app = std::make_unique<SApplication>(g_argc, g_argv);
        g_env->app->AddResProvider(&g_env->resources);
    }
    return g_env->app.get();
}

SResProviderMemory& TestResources() {
    TestApp();
    return g_env->resources;
}

void AddTestLayout(const SStringW& name, const std::string& rootAttrs, const std::string& body,
                   const std::string& hostAttrs) {
    // With the default host attributes, AddTestLayout(L"x", "layout=\"vbox\"", "<window/>") stores
    // <SOUI width="400" height="300"><root layout="vbox"><window/></root></SOUI>; the attribute
    // strings are pasted in unescaped.
    std::string xml = "<SOUI " + hostAttrs + "><root " + rootAttrs + ">" + body + "</root></SOUI>";
    TestResources().Add(L"LAYOUT", name, QByteArray::fromStdString(xml));
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pt, Qt::KeyboardModifiers mods) {
    bool move = type == QEvent::MouseMove;
    // The buttons held are LeftButton only on a press, so a release reports LeftButton as its
    // button with none held, and a move carries no button at all.
    QMouseEvent e(type, QPointF(pt), w->mapToGlobal(QPointF(pt)),
                  move ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease || move ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}

void ClickAt(QWidget* w, QPoint pt) {
    SendMouse(w, QEvent::MouseButtonPress, pt);
    SendMouse(w, QEvent::MouseButtonRelease, pt);
}

void Press(int key, Qt::KeyboardModifiers mods, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    // A failed assertion returns from Press only; the caller's test carries on, marked failed.
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

void SendWheel(QWidget* w, QPoint pt, int delta, Qt::KeyboardModifiers mods) {
    // The angle delta is (0, delta) with no pixel delta, no scroll phase and no inversion.
    QWheelEvent e(QPointF(pt), w->mapToGlobal(QPointF(pt)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

bool SpinUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    // If the condition already holds, the loop returns true without processing any events.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        // Each pass handles pending events for up to 20 ms before the condition is checked again,
        // so a timeout can overrun ms by about that much.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void PumpPosted() {
    QCoreApplication::sendPostedEvents();
    // Delivers anything the posted events themselves queued, as well as platform events.
    QCoreApplication::processEvents();
}

int TextStartX(QLineEdit* edit) {
    // Rendering the widget makes it lay out and scroll its text as a real paint would.
    edit->grab();
    const int caret = edit->cursorPosition();
    edit->setCursorPosition(0);
    // With the caret at 0, the cursor rectangle's x is where the first character begins.
    const int x = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    edit->setCursorPosition(caret);
    return x;
}
