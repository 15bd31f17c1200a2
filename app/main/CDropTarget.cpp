/*
 * Forwards dropped files to the handler and registers one target for a whole window tree.
 */
#include "app/main/CDropTarget.h"

#include "kit/SHostWnd.h"

bool CDropTarget::OnDrop(const std::vector<SStringW>& files, const QPoint&) {
    if (m_handler)
        m_handler->OnFileDropped(files);
    // The drop counts as taken even when there is no handler.
    return true;
}

void RegisterDropTargetTree(SHostWnd& host, SWindow* window, IDropTargetKit* target) {
    if (!window)
        return;
    // Children are registered before the window itself.
    for (const auto& child : window->Children())
        RegisterDropTargetTree(host, child.get(), target);
    host.DropDispatcher().RegisterDragDrop(window, target);
}
