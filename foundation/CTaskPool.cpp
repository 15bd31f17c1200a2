#include "foundation/CTaskPool.h"

#include "foundation/DebugOutput.h"
#include "platform/threads/ThreadSignalStack.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <system_error>

thread_local CTaskPool::RunningJob CTaskPool::t_running;

CTaskPool::~CTaskPool() {
    StopAll(true);
}

bool CTaskPool::AddTask(const std::wstring& name, std::shared_ptr<ITask> job) {
    if (!job)
        return false;
    {
        std::lock_guard lock(m_tasksMutex);
        if (m_tasks.IndexOf(name) >= 0)
            return false;
        m_tasks.Set(name, std::move(job));
    }
    // A worker that is leaving looks for ready jobs again after giving back its
    // slot, so either it or a worker started here runs the new job.
    SpawnWorker();
    return true;
}

bool CTaskPool::StopAll(bool join) {
    // Works on a snapshot: workers remove finished jobs meanwhile, which would
    // shift indexes and let a queued job slip past unstopped.
    for (const auto& job : Snapshot()) {
        if (!Holds(job))
            continue; // finished meanwhile
        RequestStop(job);
        DoStop(job);
    }
    if (join)
        JoinWorkers();
    return true;
}

bool CTaskPool::StopAllWithin(std::chrono::milliseconds limit) {
    StopAll(false);
    {
        std::unique_lock lock(m_workersMutex);
        // Every worker says when it ends, so the wait wakes at the last one.
        if (!m_workerEnded.wait_for(lock, limit, [this] { return AllWorkersFinished(); }))
            return false;
    }
    JoinWorkers();
    return true;
}

bool CTaskPool::AllWorkersFinished() const {
    return std::all_of(m_workers.begin(), m_workers.end(),
                       [](const auto& worker) { return worker->finished; });
}

bool CTaskPool::Holds(const std::shared_ptr<ITask>& job) const {
    std::lock_guard lock(m_tasksMutex);
    return IndexOfTask(job) >= 0;
}

int CTaskPool::IndexOfTask(const std::shared_ptr<ITask>& job) const {
    for (int i = 0; i < m_tasks.Count(); ++i) {
        if (m_tasks.At(i) == job)
            return i;
    }
    return -1;
}

std::vector<std::shared_ptr<ITask>> CTaskPool::Snapshot() const {
    std::lock_guard lock(m_tasksMutex);
    std::vector<std::shared_ptr<ITask>> jobs;
    for (int i = 0; i < m_tasks.Count(); ++i)
        jobs.push_back(m_tasks.At(i));
    return jobs;
}

bool CTaskPool::IsBusy() const {
    // A leaving worker that finds new work is uncounted for a moment before it
    // takes its slot again; the queued job keeps the pool busy meanwhile. The
    // queue is read first: a job no longer queued was taken by a worker that
    // had its slot before, so the count read next still holds it, unless the
    // job has already ended.
    return HasWork() || m_counter.Running() >= 1 || m_counter.Idle() >= 1;
}

bool CTaskPool::HasWorkAhead() const {
    std::lock_guard lock(m_tasksMutex);
    for (int i = 0; i < m_tasks.Count(); ++i)
        if (std::find(m_handedOver.begin(), m_handedOver.end(), m_tasks.At(i).get()) ==
            m_handedOver.end())
            return true;
    return false;
}

void CTaskPool::ResultHandedOver() {
    const RunningJob running = t_running;
    if (!running.job)
        return;
    std::lock_guard lock(running.pool->m_tasksMutex);
    running.pool->m_handedOver.push_back(running.job);
}

bool CTaskPool::HasTask(const std::wstring& name) const {
    std::lock_guard lock(m_tasksMutex);
    return m_tasks.IndexOf(name) >= 0;
}

std::shared_ptr<ITask> CTaskPool::FindFirstTask(int mask) const {
    std::lock_guard lock(m_tasksMutex);
    for (int i = 0; i < m_tasks.Count(); ++i) {
        if (m_tasks.At(i)->HasState(mask))
            return m_tasks.At(i);
    }
    return nullptr;
}

std::shared_ptr<ITask> CTaskPool::GetTaskAt(int index) const {
    std::lock_guard lock(m_tasksMutex);
    if (index < 0 || index >= m_tasks.Count())
        return nullptr;
    return m_tasks.At(index);
}

std::shared_ptr<ITask> CTaskPool::GetTask(const std::wstring& name) const {
    std::lock_guard lock(m_tasksMutex);
    std::shared_ptr<ITask> job;
    m_tasks.Get(name, job);
    return job;
}

int CTaskPool::GetTaskState(const std::wstring& name) const {
    std::shared_ptr<ITask> job = GetTask(name);
    return job ? job->GetState() : -1;
}

std::vector<std::wstring> CTaskPool::GetTaskNames() const {
    std::lock_guard lock(m_tasksMutex);
    return m_tasks.Keys();
}

int CTaskPool::GetTaskCount() const {
    std::lock_guard lock(m_tasksMutex);
    return m_tasks.Count();
}

int CTaskPool::GetPendingCount() const {
    return GetTaskCount() - m_counter.Idle();
}

void CTaskPool::RemoveTask(const std::shared_ptr<ITask>& job) {
    std::lock_guard lock(m_tasksMutex);
    m_tasks.EraseAt(IndexOfTask(job));
    std::erase(m_handedOver, job.get());
}

void CTaskPool::RemoveTask(const std::wstring& name) {
    std::lock_guard lock(m_tasksMutex);
    std::shared_ptr<ITask> job;
    if (!m_tasks.Get(name, job))
        return;
    m_tasks.Erase(name);
    std::erase(m_handedOver, job.get());
}

bool CTaskPool::StopTask(const std::wstring& name) {
    std::shared_ptr<ITask> job = GetTask(name);
    if (!job)
        return false;
    RequestStop(job);
    DoStop(job);
    return true;
}

void CTaskPool::StartPending() {
    while (HasWork() && SpawnWorker()) {
    }
}

bool CTaskPool::HasWork() const {
    return FindFirstTask(TASK_READY) || FindFirstTask(TASK_RESUME_REQUEST | TASK_PAUSED);
}

void CTaskPool::SetNotifyWindow(HWND hwnd) {
    std::lock_guard lock(m_notifyMutex);
    m_notifyWindow = hwnd;
}

void CTaskPool::SetNotifyParam(std::shared_ptr<void> param) {
    std::lock_guard lock(m_notifyMutex);
    m_notifyParam = std::move(param);
}

bool CTaskPool::SpawnWorker() {
    // The slot is taken here rather than by the new thread, so quick successive
    // adds start no surplus workers and the pool reads busy at once.
    if (!m_counter.TryStartWorker())
        return false;
    JoinFinishedWorkers();
    std::lock_guard lock(m_workersMutex);
    auto worker = std::make_unique<Worker>();
    try {
        worker->thread = std::thread(&CTaskPool::WorkerProc, this, worker.get());
    } catch (const std::system_error&) {
        m_counter.EndWorker(); // the job stays queued for the next worker
        return false;
    }
    m_workers.push_back(std::move(worker));
    return true;
}

void CTaskPool::WorkerProc(Worker* self) {
    InstallThreadSignalStack();
    CStateUtil ended;
    do {
        RunJobs();
        ended = m_counter.EndWorker();
        // Work that arrived after the last look may have found this worker
        // still counted and started none of its own.
    } while (HasWork() && m_counter.TryStartWorker());
    NotifyCounts(ended);
    std::lock_guard lock(m_workersMutex);
    self->finished = true;
    m_workerEnded.notify_all();
}

void CTaskPool::RunJobs() {
    // Parked jobs asked to resume go first; each takes over this worker's
    // slot, and a worker left over the limit by that leaves.
    while (!m_counter.IsOverMax()) {
        if (std::shared_ptr<ITask> waiting = FindFirstTask(TASK_RESUME_REQUEST | TASK_PAUSED))
            DoResume(waiting);
        else if (std::shared_ptr<ITask> job = FindFirstTask(TASK_READY))
            Execute(job);
        else
            return;
    }
}

void CTaskPool::Execute(const std::shared_ptr<ITask>& job) {
    {
        std::lock_guard lock(job->StateMutex());
        if (!job->HasState(TASK_READY))
            return; // another worker took it or it was withdrawn
        job->SetState((job->GetState() & ~TASK_READY) | TASK_RUNNING);
    }
    job->SetWorkerThread(std::this_thread::get_id());
    t_running = {this, job.get()};
    job->RunGuarded(); // a job that throws fails alone: the worker goes on
    t_running = {};
    // A job parks only inside Run, so it is never TASK_PAUSED here: a pause
    // asked while it was finishing simply lapses.
    RemoveTask(job);
}

bool CTaskPool::RequestStop(const std::shared_ptr<ITask>& job) {
    std::lock_guard lock(job->StateMutex());
    if (job->HasState(TASK_RUNNING)) {
        job->AddState(TASK_STOP_REQUEST);
        return true;
    }
    job->SetState((job->GetState() & ~TASK_READY) | TASK_STOP_REQUEST);
    RemoveTask(job);
    return false;
}

void CTaskPool::DoStop(const std::shared_ptr<ITask>& job) {
    bool parked = false;
    {
        std::lock_guard lock(job->StateMutex());
        if (!job->HasState(TASK_STOP_REQUEST))
            return;
        parked = job->HasState(TASK_PAUSED);
        if (parked)
            Unpark(*job);
        job->SetState((job->GetState() & ~TASK_STOP_REQUEST) | TASK_STOPPING);
    }
    job->Stop();
    // Woken after Stop, so the job sees its stop flag at once.
    if (parked)
        job->Resume();
}

void CTaskPool::JoinWorkers() {
    for (;;) {
        std::unique_ptr<Worker> worker;
        {
            std::lock_guard lock(m_workersMutex);
            if (m_workers.empty())
                return;
            worker = std::move(m_workers.front());
            m_workers.erase(m_workers.begin());
        }
        JoinWorker(std::move(worker));
    }
}

void CTaskPool::JoinFinishedWorkers() {
    std::vector<std::unique_ptr<Worker>> finished;
    {
        std::lock_guard lock(m_workersMutex);
        auto firstDone = std::stable_partition(m_workers.begin(), m_workers.end(),
                                               [](const auto& w) { return !w->finished; });
        std::move(firstDone, m_workers.end(), std::back_inserter(finished));
        m_workers.erase(firstDone, m_workers.end());
    }
    for (auto& worker : finished)
        JoinWorker(std::move(worker));
}

void CTaskPool::NotifyCounts(CStateUtil counts) {
    if (counts.HasState(CThreadCounter::NO_RUNNING))
        Notify(UM_TASKPOOL_NO_RUNNING);
    if (counts.HasState(CThreadCounter::NO_ALIVE))
        Notify(UM_TASKPOOL_NO_THREADS);
}

void CTaskPool::Notify(UINT message) {
    HWND hwnd;
    std::shared_ptr<void> param;
    {
        std::lock_guard lock(m_notifyMutex);
        hwnd = m_notifyWindow;
        param = m_notifyParam;
    }
    if (IsWindow(hwnd))
        PostMessage(hwnd, message, reinterpret_cast<WPARAM>(param.get()),
                    reinterpret_cast<LPARAM>(this));
}

void CTaskPool::JoinWorker(std::unique_ptr<Worker> worker) {
    std::wostringstream text;
    text << L"线程取消： id " << worker->thread.get_id() << L"\n";
    OutputDebugStringW(text.str());
    if (worker->thread.joinable())
        worker->thread.join();
}
