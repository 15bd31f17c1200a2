#pragma once
// Named background jobs run in insertion order on at most max worker threads,
// which exist only while there is work.
#include "foundation/CThreadCounter.h"
#include "foundation/ITask.h"
#include "foundation/JNVector.h"
#include "platform/messages/Messages.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Posted to the notify window with wParam = the notify parameter, lParam = the pool.
constexpr UINT UM_TASKPOOL_NO_RUNNING = 1956;
constexpr UINT UM_TASKPOOL_NO_THREADS = 1957;

class CTaskPool {
public:
    CTaskPool() = default;
    explicit CTaskPool(int maxThreads) : m_counter(maxThreads) {}
    ~CTaskPool();
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;

    // False when the name is already held (the new job is dropped) or job is empty.
    bool AddTask(const std::wstring& name, std::shared_ptr<ITask> job);
    // Withdraws queued jobs (each gets Stop) and asks running ones to stop; with
    // join, waits for every worker thread. Must not be called from a job of this pool.
    bool StopAll(bool join);
    bool IsBusy() const;
    bool HasTask(const std::wstring& name) const;

    std::shared_ptr<ITask> FindFirstTask(int mask) const;
    std::shared_ptr<ITask> GetTaskAt(int index) const;
    std::shared_ptr<ITask> GetTask(const std::wstring& name) const; // empty when absent
    int GetTaskState(const std::wstring& name) const;               // -1 when absent
    std::vector<std::wstring> GetTaskNames() const;                 // in name order
    int GetTaskCount() const;
    int GetPendingCount() const;

    void RemoveTask(const std::shared_ptr<ITask>& job);
    void RemoveTask(const std::wstring& name);
    bool StopTask(const std::wstring& name);
    void StartPending();

    void SetNotifyWindow(HWND hwnd);
    void SetNotifyParam(std::shared_ptr<void> param);

private:
    std::vector<std::shared_ptr<ITask>> Snapshot() const;
    bool Holds(const std::shared_ptr<ITask>& job) const;
    // The job's place in the list, -1 when absent; the caller holds m_tasksMutex.
    int IndexOfTask(const std::shared_ptr<ITask>& job) const;
    struct Worker {
        std::thread thread;
        bool finished = false; // guarded by m_workersMutex
    };

    bool StartWorker();
    void WorkerProc(Worker* self);
    void RunReadyJobs();
    void Execute(const std::shared_ptr<ITask>& job);
    bool RequestStop(const std::shared_ptr<ITask>& job);
    void DoStop(const std::shared_ptr<ITask>& job);
    void JoinWorkers();
    void JoinFinishedWorkers();
    static void JoinWorker(std::unique_ptr<Worker> worker);
    void Notify(UINT message);

    mutable std::mutex m_workersMutex;
    std::vector<std::unique_ptr<Worker>> m_workers;
    CThreadCounter m_counter;
    JNVector<std::wstring, std::shared_ptr<ITask>> m_tasks;
    mutable std::mutex m_tasksMutex;
    std::mutex m_notifyMutex;
    HWND m_notifyWindow = 0;
    std::shared_ptr<void> m_notifyParam;
};
