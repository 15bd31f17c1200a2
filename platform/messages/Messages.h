#pragma once
// Window messages between threads: windows are ids in a process-wide registry.
// A target is owned by one thread; posts queue on it and wake it, and the owner
// drains its queue with PumpMessages.
#include <cstdint>

using HWND = std::uintptr_t; // 0 is no window
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Frees the record a queued message carries when it can no longer be delivered
// (its target went away before pumping it).
using MessageDisposer = void (*)(UINT msg, WPARAM wParam, LPARAM lParam);

class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    // Runs on the owner thread, from PumpMessages or a same-thread SendMessage.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Called from any thread after a message was queued; the target arranges for
    // PumpMessages to run on its owner thread. Must not block.
    virtual void WakeUp() = 0;
};

// Registers a target owned by the calling thread and returns its new id.
HWND RegisterMessageTarget(IMessageTarget* target);
// Removes the target; queued messages are disposed and blocked senders released
// with result 0. Afterwards the id is dead for good.
void UnregisterMessageTarget(HWND hwnd);

// Non-blocking from any thread; false for a dead or unknown target, in which case
// the caller still owns whatever lParam points to.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                 MessageDisposer dispose = nullptr);
// Runs the handler at once on the owner's thread: directly when called there,
// otherwise queued and waited for. 0 for a dead or unknown target.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsWindow(HWND hwnd);

// Delivers every message queued for the target; call on its owner thread.
// Returns how many were handled.
int PumpMessages(HWND hwnd);
