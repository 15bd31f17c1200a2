#pragma once
// Routes dropped files to the drop target registered for the control under the
// cursor (or one of its ancestors); where none is registered nothing is taken.
#include "foundation/SString.h"

#include <QPoint>
#include <map>
#include <vector>

class SWindow;

class IDropTargetKit {
public:
    virtual ~IDropTargetKit() = default;
    virtual bool OnDragOver(const std::vector<SStringW>& files, const QPoint& pt) = 0;
    virtual bool OnDrop(const std::vector<SStringW>& files, const QPoint& pt) = 0;
};

class SDropDispatcher {
public:
    // The target is not owned; revoke it before it goes away.
    bool RegisterDragDrop(SWindow* control, IDropTargetKit* target);
    bool RevokeDragDrop(SWindow* control);
    // The target for the control under the point, or null.
    IDropTargetKit* TargetFor(SWindow* hit) const;
    void Forget(SWindow* control) { m_targets.erase(control); }

private:
    std::map<SWindow*, IDropTargetKit*> m_targets;
};
