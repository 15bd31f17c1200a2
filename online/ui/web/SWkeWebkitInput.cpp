// Mouse, wheel, key, focus and cursor handling of the web-view control: all of
// it goes to the engine in engine pixels.
#include "online/ui/web/SWkeWebkit.h"

#include "kit/SHostWnd.h"
#include "online/web/WebEngine.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {
// Only the low five bits of the keys word go to the engine; higher bits are dropped.
constexpr UINT kMouseFlagsMask = 0x1F;
constexpr UINT kKeyFlagsMask = 0x4100; // repeat and extended-key bits
constexpr WPARAM MK_LBUTTON = 0x0001;

// Both coordinates are cut to 16 bits, so negative values survive as two's complement and
// PointFromLParam restores them: (-3, 10) packs to 0x000AFFFD and reads back as (-3, 10). Values
// beyond 16 bits wrap.
LPARAM MakeLParam(const QPoint& pt) {
    return LPARAM(
        (std::uint32_t(std::uint16_t(pt.x())) | std::uint32_t(std::uint16_t(pt.y())) << 16));
}

QPoint PointFromLParam(LPARAM lParam) {
    return QPoint(std::int16_t(lParam & 0xFFFF), std::int16_t((lParam >> 16) & 0xFFFF));
}

// Double-clicks count as presses, so they too take focus and set m_buttonDown.
bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
           msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT msg) {
    return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}
} // namespace

// Kinds not listed, 0 among them, give the arrow.
Qt::CursorShape WkeCursorShape(int kind) {
    switch (kind) {
    case 1:
        return Qt::CrossCursor;
    case 2:
        return Qt::PointingHandCursor;
    case 3:
        return Qt::IBeamCursor;
    case 4:
        return Qt::WaitCursor;
    case 5:
        return Qt::WhatsThisCursor;
    case 6:
    case 13:
    case 15:
    case 19:
        return Qt::SizeHorCursor;
    case 7:
    case 10:
    case 14:
    case 18:
        return Qt::SizeVerCursor;
    case 8:
    case 12:
    case 16:
        return Qt::SizeBDiagCursor;
    case 9:
    case 11:
    case 17:
        return Qt::SizeFDiagCursor;
    case 29:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

unsigned VirtualKeyFromQt(int key) {
    // Qt's letter and digit keys have the same values as the matching Windows virtual-key codes,
    // so they pass unchanged; Qt::Key_A gives 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);
    static const std::pair<int, unsigned> keys[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Delete, 0x2E},
    };
    for (const auto& k : keys)
        if (k.first == key)
            return k.second;
    // Keys with no entry, such as the function keys, give 0, and OnKeyDown then sends no key-down
    // for them.
    return 0;
}

bool SWkeWebkit::ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    bool handled = false;
    // In Windows numbering this range covers the move message and every left, right and middle
    // button message.
    if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK)
        handled = OnMouseMessage(msg, wParam, lParam);
    else if (msg == WM_MOUSELEAVE)
        OnMouseLeave();
    else if (msg == WM_MOUSEWHEEL)
        handled = OnWheelMessage(wParam, lParam);
    else if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR)
        handled = OnKeyMessage(msg, wParam, lParam);
    else if (msg == WM_SETCURSOR && m_view) {
        OnSetCursor();
        handled = true;
    }
    // result is written only for handled messages; otherwise it stays as the caller passed it.
    if (handled)
        result = 0;
    return handled;
}

bool SWkeWebkit::OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_view)
        return false;
    // The host captures the mouse for the pressed control until the release.
    if (IsButtonDown(msg)) {
        // Any press, left, right or middle, takes focus, so later keys reach this control.
        SetFocus();
        m_buttonDown = true;
    } else if (IsButtonUp(msg)) {
        m_buttonDown = false;
    }
    // pt is in host coordinates: subtracting the client origin and scaling gives engine pixels, so
    // (250, 140) with the client at (100, 40) and factor 1.5 becomes (225, 150).
    const QPoint pt = PointFromLParam(lParam);
    const QRect client = GetClientRect();
    const float f = EngineFactor();
    const bool handled = Wke().wkeFireMouseEvent(
        m_view, msg, int(float(pt.x() - client.left()) * f), int(float(pt.y() - client.top()) * f),
        unsigned(wParam & kMouseFlagsMask));
    if (msg == WM_MOUSEMOVE)
        OnSetCursor();
    return handled;
}

// wParam: the keys in its low word, the signed delta in its high word; lParam:
// the point in host coordinates.
bool SWkeWebkit::OnWheelMessage(WPARAM wParam, LPARAM lParam) {
    if (!m_view)
        return false;
    // Here the window rectangle's origin, not the client origin, is subtracted before scaling.
    const QPoint pt = PointFromLParam(lParam) - GetWindowRect().topLeft();
    const float f = EngineFactor();
    return Wke().wkeFireMouseWheelEvent(m_view, int(float(pt.x()) * f), int(float(pt.y()) * f),
                                        std::int16_t((wParam >> 16) & 0xFFFF),
                                        unsigned(wParam & kMouseFlagsMask));
}

bool SWkeWebkit::OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_view)
        return false;
    // The shift brings the lParam flag bits into the range of kKeyFlagsMask; OnKeyDown passes 0,
    // so its events carry no flags.
    const unsigned flags = unsigned((lParam >> 16) & kKeyFlagsMask);
    const WkeFunctions& wke = Wke();
    // WM_CHAR, the only other message that reaches here, goes out as a key press carrying the
    // character code.
    auto fire = msg == WM_KEYDOWN ? wke.wkeFireKeyDownEvent
                : msg == WM_KEYUP ? wke.wkeFireKeyUpEvent
                                  : wke.wkeFireKeyPressEvent;
    return fire(m_view, unsigned(wParam), flags, false);
}

void SWkeWebkit::OnSetCursor() {
    SHostWnd* host = GetHost();
    if (m_view && host && host->Widget())
        host->Widget()->setCursor(WkeCursorShape(Wke().wkeGetCursorInfoType(m_view)));
}

void SWkeWebkit::OnLButtonDown(const QPoint& pt) {
    OnMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(pt));
}

void SWkeWebkit::OnLButtonUp(const QPoint& pt) {
    OnMouseMessage(WM_LBUTTONUP, 0, MakeLParam(pt));
}

void SWkeWebkit::OnLButtonDblClk(const QPoint& pt) {
    OnMouseMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(pt));
}

void SWkeWebkit::OnMouseMove(const QPoint& pt) {
    m_lastMouse = pt;
    // While a press is held, the move carries the left-button flag, so the engine sees a drag.
    OnMouseMessage(WM_MOUSEMOVE, m_buttonDown ? MK_LBUTTON : 0, MakeLParam(pt));
}

void SWkeWebkit::OnMouseLeave() {
    SWindow::OnMouseLeave();
    if (!m_view)
        return;
    // After the engine is told, the host widget's cursor is reset so the engine's last cursor does
    // not stay once the mouse has left.
    Wke().wkeMouseEvent(m_view, WM_MOUSELEAVE, 0, 0, 0);
    if (SHostWnd* host = GetHost(); host && host->Widget())
        host->Widget()->unsetCursor();
}

// The kit gives no point with a wheel turn: the last one the mouse was at.
bool SWkeWebkit::OnMouseWheel(int delta, UINT keys) {
    // The delta is cut to 16 bits in the high word and read back as signed, so -120 travels as
    // 0xFF88 and arrives as -120.
    const WPARAM wParam = (WPARAM(std::uint16_t(delta)) << 16) | (keys & kMouseFlagsMask);
    return OnWheelMessage(wParam, MakeLParam(m_lastMouse));
}

bool SWkeWebkit::OnKeyDown(int key, const QString& text) {
    if (!m_view)
        return false;
    if (unsigned vk = VirtualKeyFromQt(key))
        OnKeyMessage(WM_KEYDOWN, vk, 0);
    // Non-printable characters are dropped, so a key whose text is a control character reaches the
    // engine only as its key-down.
    for (QChar c : text)
        if (c.isPrint())
            OnKeyMessage(WM_CHAR, c.unicode(), 0);
    // True whenever there is a view, even when nothing was sent.
    return true;
}

void SWkeWebkit::OnSetFocus() {
    SWindow::OnSetFocus();
    if (m_view)
        Wke().wkeSetFocus(m_view);
    // The input method is told that its enabled state and the cursor rectangle may have changed.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
}

void SWkeWebkit::OnKillFocus() {
    // Unlike focus gain, the engine loses focus before the base class does.
    if (m_view)
        Wke().wkeKillFocus(m_view);
    SWindow::OnKillFocus();
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

// The engine measures in its own pixels, as the mouse does going in.
bool SWkeWebkit::GetInputCaretRect(QRect& out) const {
    if (!m_view)
        return false;
    const wkeRect caret = Wke().wkeGetCaret(m_view);
    const float f = EngineFactor();
    // A caret at (30, 60, 3, 24) with factor 1.5 and the client at (100, 40) becomes (120, 80, 2,
    // 16).
    out = QRect(int(float(caret.x) / f), int(float(caret.y) / f), int(float(caret.w) / f),
                int(float(caret.h) / f))
              .translated(GetClientRect().topLeft());
    return true;
}

void SWkeWebkit::OnSize(const QSize& size) {
    SWindow::OnSize(size);
    ResizeEngineView(size);
}

void SWkeWebkit::OnScaleChanged() {
    SWindow::OnScaleChanged();
    ResizeEngineView(GetWindowRect().size());
}

void SWkeWebkit::ResizeEngineView(const QSize& size) {
    if (!m_view)
        return;
    const float f = EngineFactor();
    // A 400 by 300 control at factor 1.5 gives a 600 by 450 engine view; fractions are truncated.
    Wke().wkeResize(m_view, int(float(size.width()) * f), int(float(size.height()) * f));
}
