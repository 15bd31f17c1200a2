#pragma once
// Raise requests for a window that may not exist yet (a second start while the
// first is still starting up): a request that comes while there is no window is
// kept, however many came, and posted once, as soon as a window is set.
#include "platform/messages/Messages.h"

#include <mutex>

class CRaiseRelay {
public:
    // message: what the window is sent for each request, with no arguments.
    explicit CRaiseRelay(UINT message) : m_message(message) {}
    CRaiseRelay(const CRaiseRelay&) = delete;
    CRaiseRelay& operator=(const CRaiseRelay&) = delete;

    // From any thread.
    void Request();
    // The window that takes requests from now on, 0 for none; a kept request is
    // posted to it at once.
    void SetWindow(HWND window);

private:
    void PostIfReady();

    const UINT m_message;
    std::mutex m_mutex;
    HWND m_window = 0;      // guarded by m_mutex
    bool m_pending = false; // guarded by m_mutex
};
