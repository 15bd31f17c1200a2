#pragma once
// Takes files dropped on the windows it is registered for and hands them to
// the main window.
#include "kit/SDropDispatcher.h"

class SHostWnd;

class IFileDropHandler {
public:
    virtual ~IFileDropHandler() = default;
    virtual void OnFileDropped(const std::vector<SStringW>& files) = 0;
};

class CDropTarget : public IDropTargetKit {
public:
    // The handler is not owned and outlives the target.
    explicit CDropTarget(IFileDropHandler* handler) : m_handler(handler) {}
    // Every drag is answered as a link.
    bool OnDragOver(const std::vector<SStringW>&, const QPoint&) override { return true; }
    bool OnDrop(const std::vector<SStringW>& files, const QPoint&) override;

private:
    IFileDropHandler* m_handler;
};

// Registers the target for window and every window inside it.
void RegisterDropTargetTree(SHostWnd& host, SWindow* window, IDropTargetKit* target);
