#include "kit/SHostWnd.h"

#include "foundation/TextConvert.h"

#include <QCursor>
#include <QToolTip>

namespace {
// Qt's tool tip, shown at the cursor; a press hides it.
class SDefaultToolTip : public IToolTip {
public:
    explicit SDefaultToolTip(QWidget* w) : m_widget(w) {}
    void UpdateTip(const TipId&, const QRect& rc, const SStringW& text, int) override {
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), ToQ(text), m_widget, rc);
    }
    void ClearTip() override { QToolTip::hideText(); }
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
    KillControlTimer(control, id);
    int qtId = m_widget->startTimer(ms);
    if (!qtId)
        return false;
    m_timers[qtId] = {control, id};
    return true;
}

void SHostWnd::KillControlTimer(SWindow* control, int id) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.control == control && it->second.id == id) {
            if (m_widget)
                m_widget->killTimer(it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void SHostWnd::OnControlDestroyed(SWindow* control) {
    if (m_focus == control)
        m_focus = nullptr;
    if (m_hover == control)
        m_hover = nullptr;
    if (m_capture == control)
        m_capture = nullptr;
    m_drop.Forget(control);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.control == control) {
            if (m_widget)
                m_widget->killTimer(it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void SHostWnd::OnQtTimer(int qtId) {
    auto it = m_timers.find(qtId);
    if (it == m_timers.end())
        return;
    TimerSlot slot = it->second;
    if (slot.control) {
        slot.control->OnTimer(slot.id);
    } else {
        LRESULT result = 0;
        ProcessWindowMessage(WM_TIMER, WPARAM(slot.id), 0, result);
    }
}

void SHostWnd::SetToolTip(std::unique_ptr<IToolTip> tip) {
    if (m_tip)
        m_tip->ClearTip();
    m_tip = std::move(tip);
}
