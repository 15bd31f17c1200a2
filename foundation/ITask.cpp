/*
 * Runs a job's body and turns any exception that escapes it into a readable reason, which is kept
 * under the state mutex. A paused job parks and wakes through a condition variable tied to that
 * same mutex. RunOnCurrentThread records the calling thread, then RunGuarded calls Run and, on an
 * exception, OnRunFailed.
 */
#include "foundation/ITask.h"

#include "foundation/TextConvert.h"

#include <exception>
#include <new>

namespace {

// What the user reads for an exception that ended a job.
std::wstring DescribeCurrentException() {
    // Rethrowing the exception being handled lets each type be sorted, so this may be called only
    // from inside a catch block; a null wide string that was thrown gives an empty reason.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return L"There is not enough memory to finish the job.";
    } catch (const std::exception& error) {
        return L"The job stopped on an internal error: " + ExceptionToWStringUtf8(error);
    } catch (const wchar_t* text) {
        return text ? std::wstring(text) : std::wstring();
    } catch (...) {
    }
    return L"The job stopped on an unexpected error.";
}

} // namespace

std::thread::id ITask::GetWorkerThread() const {
    return m_thread.load();
}

void ITask::SetWorkerThread(std::thread::id thread) {
    m_thread.store(thread);
}

bool ITask::RunOnCurrentThread() {
    SetWorkerThread(std::this_thread::get_id());
    return RunGuarded();
}

bool ITask::RunGuarded() {
    std::wstring reason;
    try {
        return Run();
    } catch (...) {
        reason = DescribeCurrentException();
    }
    // Reported outside the handler: the report may itself need memory.
    try {
        OnRunFailed(reason);
    } catch (...) {
    }
    return false;
}

void ITask::OnRunFailed(const std::wstring& reason) {
    std::lock_guard lock(m_mutex);
    m_runFailure = reason;
}

std::wstring ITask::RunFailure() const {
    std::lock_guard lock(m_mutex);
    return m_runFailure;
}

void ITask::Suspend(std::unique_lock<std::mutex>& lock) {
    // The predicate is tested under the lock, so a spurious wakeup goes back to waiting, and a
    // Resume that came before the wait cannot leave the job parked.
    m_wake.wait(lock, [this] { return !HasState(TASK_PAUSED); });
}

void ITask::Resume() {
    m_wake.notify_all();
}
