#include "foundation/CRaiseRelay.h"

void CRaiseRelay::Request() {
    std::lock_guard lock(m_mutex);
    m_pending = true;
    PostIfReady();
}

void CRaiseRelay::SetWindow(HWND window) {
    std::lock_guard lock(m_mutex);
    m_window = window;
    PostIfReady();
}

// Called with m_mutex held; a window that went away keeps the request.
void CRaiseRelay::PostIfReady() {
    if (m_window != 0 && m_pending)
        m_pending = !PostMessage(m_window, m_message, 0, 0);
}
