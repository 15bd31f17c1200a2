/*
 * Hosts a non-modal kit window with the shared theme styles, receivers and tooltip handling, and
 * passes main-thread dispatcher messages to CMainThreadDispatcher.
 */
#include "kit/program/SDlgBaseWnd.h"

#include "foundation/CMainThreadDispatcher.h"

SDlgBaseWnd::SDlgBaseWnd(const SStringW& layoutName) : SHostWnd(layoutName) {}

bool SDlgBaseWnd::InitFromXml(pugi::xml_node node) {
    m_shared.LoadThemeStyles(node);
    return SHostWnd::InitFromXml(node);
}

bool SDlgBaseWnd::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Pending dispatcher tasks are flushed at WM_INITDIALOG, and the message then still goes
    // through the chain.
    if (msg == WM_INITDIALOG)
        CMainThreadDispatcher::Instance().FlushPending();
    if (msg == UM_MAIN_THREAD_TASK) {
        // Only the dispatcher's host window runs tasks; others just take the message.
        CMainThreadDispatcher::Instance().OnMessage(GetHwnd(), msg, wParam, lParam);
        return true;
    }
    return m_shared.Chain(*this, msg, wParam, lParam, result, [&] {
        return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
    });
}
