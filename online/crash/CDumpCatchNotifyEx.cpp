/*
 * Times the stack walk of a crash, puts the elapsed milliseconds ahead of the stack text and fans
 * that text out to the registered observers. Observers are stored as raw pointers under a mutex
 * and called in the order they were added.
 */
#include "online/crash/CDumpCatchNotifyEx.h"

#include "foundation/LocalTime.h"
#include "online/crash/CRuntimeStack.h"

#include <algorithm>
#include <chrono>

namespace {

unsigned TickCountMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

int CDumpCatchNotifyEx::OnException(EXCEPTION_POINTERS* pointers) {
    unsigned t0 = TickCountMs();
    CRuntimeStack stack(pointers);
    unsigned t1 = TickCountMs();
    std::string text =
        "UnhandledException：" + FormatElapsedMs(t0, t1) + "\n" + stack.GetText() + "\n\n";
    return NotifyObservers(pointers, text.c_str());
}

int CDumpCatchNotifyEx::NotifyObservers(EXCEPTION_POINTERS* pointers, const char* text) {
    std::vector<CDumpCatchObserverBase*> observers;
    {
        std::lock_guard lock(m_observersMutex);
        // Copied so that observers run without the lock held: one that registers another, or a
        // slow upload, cannot block AddObserver.
        observers = m_observers;
    }
    for (CDumpCatchObserverBase* observer : observers)
        observer->OnDumpCatch(pointers, text);
    return 1;
}

void CDumpCatchNotifyEx::AddObserver(CDumpCatchObserverBase* observer) {
    if (!observer)
        return;
    std::lock_guard lock(m_observersMutex);
    // A duplicate is ignored, so each observer is notified once per crash.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}
