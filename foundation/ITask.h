#pragma once
// A named piece of background work run by a CTaskPool.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

enum ETaskState : int {
    TASK_READY = 0x01,          // queued
    TASK_RUNNING = 0x02,        // Run has started; never cleared afterwards
    TASK_STOP_REQUEST = 0x04,   // stop asked for a running job, or a queued job withdrawn
    TASK_STOPPING = 0x08,       // Stop has been called
    TASK_PAUSE_REQUEST = 0x10,  // pause asked; the job parks at its next pause point
    TASK_PAUSED = 0x20,         // parked: its worker waits in the pause point
    TASK_RESUME_REQUEST = 0x40, // resume asked; a worker with a free slot wakes it
    TASK_RESUMED = 0x80,        // woken from a pause
};

class ITask {
public:
    ITask() = default;
    virtual ~ITask() = default;
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;

    // The job's body, run on a worker thread with no pool lock held.
    virtual bool Run() = 0;
    // Asks Run to end soon. Called from other threads, possibly several times,
    // and also on a job that never ran.
    virtual void Stop() = 0;

    int GetState() const { return m_state.load(); }
    int SetState(int state) { return m_state.exchange(state); }
    void AddState(int bits) { m_state.fetch_or(bits); }
    void RemoveState(int bits) { m_state.fetch_and(~bits); }
    bool HasState(int bits) const { return (m_state.load() & bits) == bits; }

    // Guards every test-and-change of the state that must be one step.
    std::mutex& StateMutex() { return m_mutex; }

    // The thread running the job; a default id until a worker takes it.
    std::thread::id GetWorkerThread() const;
    void SetWorkerThread(std::thread::id thread);

    bool RunOnCurrentThread();
    // Run, but an exception that escapes it ends only this job: OnRunFailed
    // gets a reason the user can read, and the answer is false.
    bool RunGuarded();
    // Called on the job's thread when Run ended by an exception: the job reports
    // the failure as it would any other. The default only keeps the reason.
    virtual void OnRunFailed(const std::wstring& reason);
    // Why Run last ended by an exception; empty when it did not.
    std::wstring RunFailure() const;

    // On the job's own thread, with the state mutex held by lock: waits while
    // the job is TASK_PAUSED.
    void Suspend(std::unique_lock<std::mutex>& lock);
    // Wakes Suspend once TASK_PAUSED was cleared under the state mutex.
    void Resume();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // with m_mutex
    std::atomic<int> m_state{TASK_READY};
    std::atomic<std::thread::id> m_thread{};
    std::wstring m_runFailure; // guarded by m_mutex
};
