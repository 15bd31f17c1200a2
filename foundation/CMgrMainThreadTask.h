#pragma once
// Callbacks with three integer arguments that run on the UI thread. An owner
// posts them through its CMgrMainThreadTask; CMainThreadDispatcher hands each to
// the host window, whose handler runs it. Messages carry ids, never pointers:
// a task is looked up under the manager's lock when its message arrives, so a
// task removed or a manager destroyed meanwhile is simply not found.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class IMainThreadCallback {
public:
    virtual ~IMainThreadCallback() = default;
    virtual int OnMainThread(int a, int b, int c) = 0;
};

using MainThreadFunction = std::function<int(int, int, int)>;

// What a thread that posted synchronously waits on: the task ran, or was dropped.
class CMainThreadWait {
public:
    // The first call decides; later ones change nothing.
    void Finish(bool ran);
    // False when the deadline came first.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void Wait();
    bool Ran() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_ran = false;
};

struct MainThreadTaskItem {
    int taskId = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    MainThreadFunction callable;
    std::shared_ptr<CMainThreadWait> wait; // set for a synchronous post

    MainThreadTaskItem() = default;
    MainThreadTaskItem(const MainThreadTaskItem&) = delete;
    MainThreadTaskItem& operator=(const MainThreadTaskItem&) = delete;
    // An item freed without running releases its waiting poster.
    ~MainThreadTaskItem() { Abandon(); }

    // Runs the callable (0 for an empty one) and then releases the poster.
    int Invoke();
    void Abandon();
};

using MainThreadTaskPtr = std::unique_ptr<MainThreadTaskItem>;

class CMgrMainThreadTask {
public:
    CMgrMainThreadTask();
    // Runs the tasks still pending, on this thread in id order, and frees the rest.
    virtual ~CMgrMainThreadTask();
    CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
    CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;

    // Returns the task id. A synchronous post returns once the task has run, or
    // 0 when it did not run: the UI thread did not take it in time, the host
    // window went away, or the task was cancelled or discarded meanwhile.
    int Post(std::shared_ptr<IMainThreadCallback> callback, int a, int b, int c, bool sync = false);
    int Post(MainThreadFunction function, int a, int b, int c, bool sync = false);
    // Keeps the task from running; it is released when its message arrives. Returns 0.
    int Cancel(int taskId);
    int PendingCount() const;
    bool IsPending(int taskId) const;
    bool Remove(int taskId);
    bool DiscardAll();
    int Id() const { return m_id; }

    // For the dispatcher: hands out a pending task to run; a cancelled one is
    // released and null returned.
    MainThreadTaskPtr Take(int taskId);

private:
    int Post(MainThreadTaskPtr item);

    const int m_id;
    mutable std::mutex m_mutex;
    std::map<int, MainThreadTaskPtr> m_pending;
    std::map<int, MainThreadTaskPtr> m_setAside;
};
