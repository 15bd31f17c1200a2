#include "kit/SHostWnd.h"

#include <QWidget>
#include <algorithm>

namespace {
// A control under a veil or another control is out of the user's reach.
bool IsUncovered(const SWindow* control, SWindow* root) {
    for (SWindow* w = root->HitTest(control->GetWindowRect().center()); w; w = w->GetParent())
        if (w == control)
            return true;
    return false;
}

void CollectTabStops(SWindow* w, SWindow* root, QWidget* host, std::vector<SWindow*>& out) {
    if (!w->IsVisible() || w->IsDisabled())
        return;
    QWidget* keys = w->KeyboardWidget();
    if (keys && keys->isVisibleTo(host) && keys->isEnabled() && IsUncovered(w, root))
        out.push_back(w);
    for (const auto& child : w->Children())
        CollectTabStops(child.get(), root, host, out);
}
} // namespace

std::vector<SWindow*> SHostWnd::TabStops() const {
    std::vector<SWindow*> stops;
    if (m_root && m_widget)
        CollectTabStops(m_root.get(), m_root.get(), m_widget, stops);
    return stops;
}

bool SHostWnd::FocusNextTabStop(bool forward) {
    const std::vector<SWindow*> stops = TabStops();
    if (stops.empty())
        return false;
    // A list takes the keys without the kit hearing of it: Qt knows where they go.
    QWidget* keys = m_widget->focusWidget();
    auto at = std::find_if(stops.begin(), stops.end(),
                           [keys](SWindow* stop) { return stop->KeyboardWidget() == keys; });
    if (at == stops.end())
        at = std::find(stops.begin(), stops.end(), m_focus);
    const int count = int(stops.size());
    int next = forward ? 0 : count - 1;
    if (at != stops.end())
        next = (int(at - stops.begin()) + (forward ? 1 : count - 1)) % count;
    SetFocus(nullptr);
    stops[size_t(next)]->FocusForTyping(forward);
    return true;
}

void SHostWnd::FocusFirstField() {
    const std::vector<SWindow*> stops = TabStops();
    if (stops.empty())
        return;
    SWindow* named = m_firstField.empty() ? nullptr : FindChildByName(m_firstField);
    const bool isStop = std::find(stops.begin(), stops.end(), named) != stops.end();
    (isStop ? named : stops.front())->FocusForTyping(true);
}
