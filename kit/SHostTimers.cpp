/*
 * Supplies the default tooltip and the host's timers. Timers run on the kit clock, and the host
 * keeps one slot per control and id, a null control standing for the window. A tick reaches the
 * control's OnTimer, or for the window a WM_TIMER through ProcessWindowMessage. Slots stop when
 * replaced, killed, or when their control is destroyed.
 */
#include "kit/SHostWnd.h"

#include "foundation/TextConvert.h"

#include "kit/SKitClock.h"

#include <QCursor>
#include <QToolTip>

namespace {
// Qt's tool tip, shown at the cursor; a press hides it.
class SDefaultToolTip : public IToolTip {
public:
    explicit SDefaultToolTip(QWidget* w) : m_widget(w) {}
    // Qt hides a tip shown with a rect once the cursor leaves that rect.
    void UpdateTip(const TipId&, const QRect& rc, const SStringW& text, int) override {
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), ToQ(text), m_widget, rc);
    }
    void ClearTip() override { QToolTip::hideText(); }
    // Moves keep the tip; any other relayed message, such as a press, hides it.
    void RelayEvent(UINT msg, const QPoint&, const QPoint&) override {
        if (msg != WM_MOUSEMOVE)
            QToolTip::hideText();
    }

private:
    QWidget* m_widget;
};
} // namespace

std::unique_ptr<IToolTip> SHostWnd::MakeDefaultToolTip(QWidget* widget) {
    return std::make_unique<SDefaultToolTip>(widget);
}

bool SHostWnd::SetTimer(int id, int ms) {
    return SetControlTimer(nullptr, id, ms);
}

void SHostWnd::KillTimer(int id) {
    KillControlTimer(nullptr, id);
}

bool SHostWnd::SetControlTimer(SWindow* control, int id, int ms) {
    if (!m_widget)
        return false;
    // Setting a running id restarts it: the old slot stops first, so a pair never holds two slots.
    KillControlTimer(control, id);
    IKitClock& clock = KitClock();
    // The host may be gone when a late tick arrives: only its id is kept.
    int clockId = clock.StartTimer(ms, [hwnd = m_hwnd, control, id] {
        if (SHostWnd* host = FromHwnd(hwnd))
            host->OnKitTimer(control, id);
    });
    // A zero id from the clock means no timer started, and nothing is recorded.
    if (!clockId)
        return false;
    m_timers.push_back({control, id, &clock, clockId});
    return true;
}

void SHostWnd::KillControlTimer(SWindow* control, int id) {
    StopTimers([control, id](const TimerSlot& t) { return t.control == control && t.id == id; });
}

void SHostWnd::StopTimers(const std::function<bool(const TimerSlot&)>& match) {
    // Each matching slot is stopped on the clock that started it before it is removed.
    std::erase_if(m_timers, [&match](const TimerSlot& t) {
        if (!match(t))
            return false;
        t.clock->StopTimer(t.clockId);
        return true;
    });
}

// Every pointer the host holds to the control goes, along with its timers and the drop
// dispatcher's entry, so no later event or tick reaches it.
void SHostWnd::OnControlDestroyed(SWindow* control) {
    if (m_focus == control)
        m_focus = nullptr;
    if (m_hover == control)
        m_hover = nullptr;
    if (m_capture == control)
        m_capture = nullptr;
    m_drop.Forget(control);
    StopTimers([control](const TimerSlot& t) { return t.control == control; });
}

void SHostWnd::OnKitTimer(SWindow* control, int id) {
    if (control) {
        control->OnTimer(id);
    } else {
        // The window's own timer arrives as WM_TIMER with the id in wParam; the result is unused.
        LRESULT result = 0;
        ProcessWindowMessage(WM_TIMER, WPARAM(id), 0, result);
    }
}

void SHostWnd::SetToolTip(std::unique_ptr<IToolTip> tip) {
    // The old tip is cleared before it is replaced, so nothing it shows lingers.
    if (m_tip)
        m_tip->ClearTip();
    m_tip = std::move(tip);
}
