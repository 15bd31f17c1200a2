/*
 * Routes the messages of a non-modal host window. Dialog start flushes queued main-thread tasks,
 * task messages are run here, and creation and destruction swap the tooltip. Any other message
 * goes first to the registered receivers, then to the kit. Theme styles are loaded from the layout
 * node before the base reads the same node, and any message Dispatch leaves unhandled also passes
 * through the DPI handler.
 */
#include "app/SDlgBaseWnd.h"

#include "app/DpiScale.h"
#include "foundation/CMainThreadDispatcher.h"

SDlgBaseWnd::SDlgBaseWnd(const SStringW& layoutName) : SHostWnd(layoutName) {}

bool SDlgBaseWnd::InitFromXml(pugi::xml_node node) {
    m_shared.LoadThemeStyles(node);
    return SHostWnd::InitFromXml(node);
}

bool SDlgBaseWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        CMainThreadDispatcher::Instance().FlushPending();
        return false;
    case UM_MAIN_THREAD_TASK:
        CMainThreadDispatcher::Instance().OnMessage(GetHwnd(), msg, wParam, lParam);
        return true;
    case WM_CREATE:
    case WM_DESTROY:
        m_shared.SwapTooltip(*this, msg);
        return true;
    default:
        break;
    }
    if (SDlgShared::IsReceiverMessage(msg) && m_shared.OfferToReceivers(msg, wParam, lParam, result))
        return true;
    return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
}

bool SDlgBaseWnd::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (Dispatch(msg, wParam, lParam, result))
        return true;
    HandleDpiMessage(*this, msg, wParam, lParam);
    return false;
}
