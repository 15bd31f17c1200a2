#pragma once
// Named background jobs run in insertion order on at most max worker threads,
// which exist only while there is work.
#include "foundation/CThreadCounter.h"
#include "foundation/ITask.h"
#include "foundation/JNVector.h"
#include "platform/messages/Messages.h"

#include <chrono>
#include <condition_variable>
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
    // StopAll, then waits at most limit for every worker to end and joins them.
    // False when a job did not end in time (blocked in a system call): its
    // worker stays unjoined, and the pool must then never be destroyed: the
    // caller ends the process instead.
    bool StopAllWithin(std::chrono::milliseconds limit);
    bool IsBusy() const;
    // A job queued, parked, or running that has not yet handed over its result
    // (ResultHandedOver). A worker that is only ending after its job has posted
    // its result keeps the pool busy, but leaves no work ahead.
    bool HasWorkAhead() const;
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
    // Starts workers, up to the limit, while a job is ready or waits to be woken.
    void StartPending();

    // Pausing is cooperative: a running job parks at its next PausePoint and
    // only then gives its worker slot back, so a queued job can run meanwhile.
    // A queued job is held back instead until it is resumed. Stopping a parked
    // job wakes it to stop. Both return false when the name is not held.
    bool PauseTask(const std::wstring& name);
    // Takes back a pause the job has not parked for yet, wakes a parked job as
    // soon as a worker slot is free, or makes a held-back job ready again.
    bool ResumeTask(const std::wstring& name);
    void PauseAll();
    void ResumeAll();

    // Called by a job's body wherever it checks its stop flag: while a pause is
    // asked for the pool job that this thread runs, waits here until that job
    // is resumed or stopped. Does nothing on any other thread.
    static void PausePoint();
    // Called by a job's body as it hands over its last result: what is left of
    // its run only tidies up. Does nothing on a thread that runs no pool job.
    static void ResultHandedOver();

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

    // The pool job that the calling thread runs, if any.
    struct RunningJob {
        CTaskPool* pool = nullptr;
        ITask* job = nullptr;
    };
    static thread_local RunningJob t_running;

    bool SpawnWorker();
    void WorkerProc(Worker* self);
    void RunJobs();
    // A ready job, or a parked one asked to resume.
    bool HasWork() const;
    void Execute(const std::shared_ptr<ITask>& job);
    bool RequestStop(const std::shared_ptr<ITask>& job);
    void DoStop(const std::shared_ptr<ITask>& job);
    // True when a running job was asked to pause; a queued job is held back.
    bool RequestPause(const std::shared_ptr<ITask>& job);
    // True when the job needs a worker (ready again, or to be woken) and the
    // pool is below its limit.
    bool RequestResume(const std::shared_ptr<ITask>& job);
    // Wakes a parked job asked to resume; it takes over the caller's slot.
    bool DoResume(const std::shared_ptr<ITask>& job);
    // TASK_PAUSED becomes TASK_RESUMED and the job counts as running again; the
    // caller holds the job's state mutex and then calls ITask::Resume.
    void Unpark(ITask& job);
    // On the job's own thread: parks it when a pause was asked and no stop.
    void Park(ITask& job);
    void NotifyCounts(CStateUtil counts);
    void JoinWorkers();
    // The caller holds m_workersMutex.
    bool AllWorkersFinished() const;
    void JoinFinishedWorkers();
    static void JoinWorker(std::unique_ptr<Worker> worker);
    void Notify(UINT message);

    mutable std::mutex m_workersMutex;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::condition_variable m_workerEnded; // with m_workersMutex
    CThreadCounter m_counter;
    JNVector<std::wstring, std::shared_ptr<ITask>> m_tasks;
    std::vector<const ITask*> m_handedOver; // held jobs that handed over their result
    mutable std::mutex m_tasksMutex;        // guards m_tasks and m_handedOver
    std::mutex m_notifyMutex;
    HWND m_notifyWindow = 0;
    std::shared_ptr<void> m_notifyParam;
};
