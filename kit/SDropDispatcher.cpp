/*
 * Keeps a map from controls to drop targets; TargetFor walks from the hit control up through its
 * parents and returns the first target registered.
 */
#include "kit/SDropDispatcher.h"

#include "kit/SWindow.h"

bool SDropDispatcher::RegisterDragDrop(SWindow* control, IDropTargetKit* target) {
    if (!control || !target)
        return false;
    m_targets[control] = target;
    return true;
}

bool SDropDispatcher::RevokeDragDrop(SWindow* control) {
    return m_targets.erase(control) > 0;
}

IDropTargetKit* SDropDispatcher::TargetFor(SWindow* hit) const {
    for (SWindow* w = hit; w; w = w->GetParent()) {
        auto it = m_targets.find(w);
        if (it != m_targets.end())
            return it->second;
    }
    return nullptr;
}
