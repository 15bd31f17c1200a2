/*
 * Builds the ordered list of controls Tab visits and moves the keyboard focus along it. Stops are
 * gathered in tree order, parent before children, from shown, enabled tab stops whose embedded
 * keyboard widget, if any, is shown and enabled, and which are uncovered at their centre. Each
 * group of option buttons then shrinks to one stop. FocusNextTabStop steps round the list;
 * FocusFirstField picks a starting stop.
 */
#include "kit/SCheckBox.h"
#include "kit/SHostWnd.h"

#include <QWidget>
#include <algorithm>

namespace {
// A control under a veil or another control is out of the user's reach.
bool IsUncovered(const SWindow* control, SWindow* root) {
    // Only the centre is tested: the hit there must be the control or one of its descendants.
    for (SWindow* w = root->HitTest(control->GetWindowRect().center()); w; w = w->GetParent())
        if (w == control)
            return true;
    return false;
}

bool IsStop(SWindow* w, SWindow* root, QWidget* host) {
    if (!w->IsTabStop())
        return false;
    QWidget* keys = w->KeyboardWidget();
    // A control with an embedded widget is skipped while that widget is hidden relative to the
    // host or disabled.
    if (keys && !(keys->isVisibleTo(host) && keys->isEnabled()))
        return false;
    return IsUncovered(w, root);
}

void CollectTabStops(SWindow* w, SWindow* root, QWidget* host, std::vector<SWindow*>& out) {
    // A hidden or disabled control drops itself and all its descendants.
    if (!w->IsVisible() || w->IsDisabled())
        return;
    if (IsStop(w, root, host))
        out.push_back(w);
    for (const auto& child : w->Children())
        CollectTabStops(child.get(), root, host, out);
}

bool SameRadioGroup(const SWindow* a, const SWindow* b) {
    return a && b && a->IsClass(SRadioBox::GetClassName()) &&
           static_cast<const SRadioBox*>(a)->InGroupWith(b);
}

// Each group of option buttons keeps one stop where its first one is: the
// chosen one, else the first.
void MergeRadioGroups(std::vector<SWindow*>& stops) {
    // Example: [A, R1, B, R2] with R1 and R2 in one group and R2 checked: at i=1, R2 replaces R1
    // in slot 1 and is erased from slot 3, giving [A, R2, B]. j does not advance after an erase,
    // as the next stop slides into j.
    for (size_t i = 0; i < stops.size(); ++i) {
        for (size_t j = i + 1; j < stops.size();) {
            if (!SameRadioGroup(stops[i], stops[j])) {
                ++j;
                continue;
            }
            if (stops[j]->IsChecked() && !stops[i]->IsChecked())
                stops[i] = stops[j];
            stops.erase(stops.begin() + std::ptrdiff_t(j));
        }
    }
}

bool IsField(const SWindow* stop) {
    return stop->KeyboardWidget() != nullptr;
}

bool IsDefaultButton(const SWindow* stop) {
    return stop->GetAccel() == L"enter";
}
} // namespace

std::vector<SWindow*> SHostWnd::TabStops() {
    // Whether a control is covered is found where it is now.
    LayOutPending();
    std::vector<SWindow*> stops;
    if (m_root && m_widget)
        CollectTabStops(m_root.get(), m_root.get(), m_widget, stops);
    MergeRadioGroups(stops);
    return stops;
}

bool SHostWnd::FocusNextTabStop(bool forward) {
    const std::vector<SWindow*> stops = TabStops();
    if (stops.empty())
        return false;
    SWindow* focus = m_focus;
    // Focus on any member of a merged group is found at that group's one stop.
    auto at = std::find_if(stops.begin(), stops.end(), [focus](SWindow* stop) {
        return stop == focus || SameRadioGroup(stop, focus);
    });
    const int count = int(stops.size());
    // Example with 4 stops: forward from index 3 gives (3+1)%4 = 0, backward from 0 gives (0+3)%4
    // = 3; with the focus on no stop, forward starts at the first, backward at the last.
    int next = forward ? 0 : count - 1;
    if (at != stops.end())
        next = (int(at - stops.begin()) + (forward ? 1 : count - 1)) % count;
    // The old control hears OnKillFocus first; with one stop that is already focused, it loses and
    // regains the focus.
    SetFocus(nullptr);
    stops[size_t(next)]->FocusForTyping(forward);
    return true;
}

void SHostWnd::FocusFirstField() {
    const std::vector<SWindow*> stops = TabStops();
    if (stops.empty())
        return;
    // Preference: the stop named by m_firstField, then the first with an embedded keyboard widget,
    // then the first whose accelerator is "enter", else the first stop; a null name matches no
    // stop.
    SWindow* named = m_firstField.empty() ? nullptr : FindChildByName(m_firstField);
    auto first = std::find(stops.begin(), stops.end(), named);
    if (first == stops.end())
        first = std::find_if(stops.begin(), stops.end(), IsField);
    if (first == stops.end())
        first = std::find_if(stops.begin(), stops.end(), IsDefaultButton);
    (first == stops.end() ? stops.front() : *first)->FocusForTyping(true);
}
