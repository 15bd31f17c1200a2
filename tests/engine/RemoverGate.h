#pragma once
// Holds the process-wide file remover's worker before it frees a file, so a
// test can see that the caller did not wait for the freeing.
#include <condition_variable>
#include <mutex>
#include <string>

class CRemoverGate {
public:
    CRemoverGate();
    // Opens the gate, waits until everything handed over is freed and removes the hook.
    ~CRemoverGate();
    CRemoverGate(const CRemoverGate&) = delete;
    CRemoverGate& operator=(const CRemoverGate&) = delete;

    // True once the worker waits at the gate (false after a generous time-out).
    bool WaitUntilHeld();
    // Lets the worker go and waits until everything handed over is freed.
    void OpenAndDrain();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false; // guarded by m_mutex
    bool m_open = false; // guarded by m_mutex
};

// True while this process still holds the removed file of that name open, so
// its space is not yet freed.
bool IsHeldOpen(const std::wstring& path);
