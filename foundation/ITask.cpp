#include "foundation/ITask.h"

std::thread::id ITask::GetWorkerThread() const {
    return m_thread.load();
}

void ITask::SetWorkerThread(std::thread::id thread) {
    m_thread.store(thread);
}

bool ITask::RunOnCurrentThread() {
    SetWorkerThread(std::this_thread::get_id());
    return Run();
}

void ITask::Suspend(std::unique_lock<std::mutex>& lock) {
    m_wake.wait(lock, [this] { return !HasState(TASK_PAUSED); });
}

void ITask::Resume() {
    m_wake.notify_all();
}
