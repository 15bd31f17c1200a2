#pragma once
// Hands the tasks of every CMgrMainThreadTask to one host window on the UI
// thread as UM_MAIN_THREAD_TASK (wParam the manager id, lParam the task id).
#include "foundation/CMgrMainThreadTask.h"
#include "platform/messages/Messages.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

constexpr UINT UM_MAIN_THREAD_TASK = 31027;

class CMainThreadDispatcher {
public:
    // The thread that first asks for it counts as the UI thread.
    static CMainThreadDispatcher& Instance();

    void SetHostWindow(HWND window);
    HWND GetHostWindow() const;
    void Register(CMgrMainThreadTask* manager, bool add);

    // Without wait: posts the task to the host window, or keeps it until
    // FlushPending when there is none. With wait (a synchronous post): runs it at
    // once on the UI thread; from another thread posts it and waits until it has
    // run, giving up after the sync timeout or when the host window dies, so a
    // poster never hangs on a UI thread that is busy joining it. True when the
    // task was handed on or, synchronously, has run.
    bool Post(int managerId, int taskId, const std::shared_ptr<CMainThreadWait>& wait);
    // Posts the tasks kept while there was no host window; those of managers
    // that are gone are dropped.
    void FlushPending();
    // The handler of UM_MAIN_THREAD_TASK; true when the message was one.
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void SetSyncTimeout(std::chrono::milliseconds timeout) { m_syncTimeoutMs = timeout.count(); }

private:
    CMainThreadDispatcher() = default;

    MainThreadTaskPtr Take(int managerId, int taskId);
    bool RunTask(int managerId, int taskId);
    // The host window the task was posted to, or 0.
    HWND PostToHost(int managerId, int taskId);
    bool WaitForRun(int managerId, int taskId, CMainThreadWait& wait);

    mutable std::mutex m_mutex;
    const std::thread::id m_thread = std::this_thread::get_id();
    HWND m_host = 0;
    std::map<int, std::vector<int>> m_pending; // manager id -> task ids
    std::map<int, CMgrMainThreadTask*> m_managers;
    std::atomic<long long> m_syncTimeoutMs{5000};
};
