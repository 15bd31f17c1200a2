#include "foundation/CTaskPool.h"

bool CTaskPool::PauseTask(const std::wstring& name) {
    std::shared_ptr<ITask> job = GetTask(name);
    if (!job)
        return false;
    RequestPause(job);
    return true;
}

bool CTaskPool::ResumeTask(const std::wstring& name) {
    std::shared_ptr<ITask> job = GetTask(name);
    if (!job)
        return false;
    // The new worker wakes the job by handing over its slot, so the limit holds
    // even against workers started meanwhile; at the limit, the next worker
    // between jobs does it.
    if (RequestResume(job))
        SpawnWorker();
    return true;
}

void CTaskPool::PauseAll() {
    // Queued jobs are held back first, so that the slot of a job that parks
    // does not start one of them.
    const auto jobs = Snapshot();
    for (bool running : {false, true}) {
        for (const auto& job : jobs) {
            if (job->HasState(TASK_RUNNING) == running)
                RequestPause(job);
        }
    }
}

void CTaskPool::ResumeAll() {
    for (const auto& job : Snapshot()) {
        if (RequestResume(job))
            SpawnWorker();
    }
}

void CTaskPool::PausePoint() {
    const RunningJob running = t_running;
    if (running.job && running.job->HasState(TASK_PAUSE_REQUEST))
        running.pool->Park(*running.job);
}

bool CTaskPool::RequestPause(const std::shared_ptr<ITask>& job) {
    std::lock_guard lock(job->StateMutex());
    if (!job->HasState(TASK_RUNNING)) {
        job->RemoveState(TASK_READY);
        return false;
    }
    if (job->HasState(TASK_RESUME_REQUEST)) {
        job->RemoveState(TASK_RESUME_REQUEST);
        return false;
    }
    if (job->GetState() & (TASK_STOP_REQUEST | TASK_STOPPING | TASK_PAUSED))
        return false;
    job->AddState(TASK_PAUSE_REQUEST);
    return true;
}

bool CTaskPool::RequestResume(const std::shared_ptr<ITask>& job) {
    bool needsWorker = false;
    {
        std::lock_guard lock(job->StateMutex());
        const int state = job->GetState();
        if (state & (TASK_STOP_REQUEST | TASK_STOPPING))
            return false;
        if (!(state & TASK_RUNNING)) {
            job->AddState(TASK_READY);
            needsWorker = true;
        } else if (state & TASK_PAUSE_REQUEST) {
            job->RemoveState(TASK_PAUSE_REQUEST); // not parked yet: now it never will
        } else if (state & TASK_PAUSED) {
            job->AddState(TASK_RESUME_REQUEST);
            needsWorker = true;
        }
    }
    return needsWorker && !m_counter.IsMax();
}

bool CTaskPool::DoResume(const std::shared_ptr<ITask>& job) {
    {
        std::lock_guard lock(job->StateMutex());
        if (!job->HasState(TASK_RESUME_REQUEST | TASK_PAUSED))
            return false;
        Unpark(*job);
    }
    job->Resume();
    return true;
}

void CTaskPool::Unpark(ITask& job) {
    job.SetState((job.GetState() & ~(TASK_PAUSED | TASK_RESUME_REQUEST)) | TASK_RESUMED);
    m_counter.Resumed();
}

void CTaskPool::Park(ITask& job) {
    CStateUtil counts;
    {
        std::lock_guard lock(job.StateMutex());
        if (!job.HasState(TASK_PAUSE_REQUEST) ||
            (job.GetState() & (TASK_STOP_REQUEST | TASK_STOPPING)))
            return;
        job.SetState((job.GetState() & ~(TASK_PAUSE_REQUEST | TASK_RESUMED)) | TASK_PAUSED);
        // Counted in the same step, so a resume can never be counted first.
        counts = m_counter.Paused();
    }
    NotifyCounts(counts);
    // The slot given back runs queued work meanwhile.
    StartPending();
    std::unique_lock lock(job.StateMutex());
    job.Suspend(lock);
}
