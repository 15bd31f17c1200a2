/*
 * Runs a packaged bool task on a std::thread and uses its future to tell whether the task has
 * returned. The outside stop flag is cleared on start and set on stop.
 */
#include "online/http/threadtask.h"

#include "platform/sysbox/SystemBox.h"
#include "platform/threads/ThreadSignalStack.h"

#include <sstream>
#include <system_error>

namespace {

uint64_t ThreadIdNumber(std::thread::id id) {
    std::stringstream text;
    text << id;
    uint64_t number = 0;
    // When the printed id does not read as a decimal number, extraction fails and the result is 0.
    text >> number;
    return number;
}

} // namespace

threadtask<bool>::~threadtask() {
    stop();
}

void threadtask<bool>::settask(std::function<bool()> task) {
    m_task = std::packaged_task<bool()>(std::move(task));
}

bool threadtask<bool>::start() {
    if (isrunning() || !m_task.valid())
        return false;
    if (m_thread.joinable())
        stop(); // the last run ended; its thread still wants joining
    if (m_stopFlag)
        *m_stopFlag = 0;
    m_result = m_task.get_future();
    try {
        // The task is moved into the thread, so settask must come before every further start.
        m_thread = std::thread([task = std::move(m_task)]() mutable {
            InstallThreadSignalStack();
            task();
        });
    } catch (const std::system_error&) {
        m_result = {};
        return false;
    }
    m_threadId = ThreadIdNumber(m_thread.get_id());
    return true;
}

bool threadtask<bool>::onOwnThread() const {
    return m_thread.get_id() == std::this_thread::get_id();
}

void threadtask<bool>::join() {
    if (!m_thread.joinable())
        return;
    if (onOwnThread()) {
        ShowSystemBox(L"err", L"thread id is same");
        return;
    }
    m_thread.join();
}

void threadtask<bool>::stop() {
    if (m_stopFlag)
        *m_stopFlag = 1;
    if (m_thread.joinable()) {
        // A thread cannot join itself, as std::thread::join would throw; detaching lets it end on
        // its own.
        if (onOwnThread())
            m_thread.detach();
        else
            m_thread.join();
    }
    m_result = {};
    m_thread = {};
}

bool threadtask<bool>::isrunning() const {
    // Running means a thread exists and its future is not ready yet; the future becomes ready once
    // the task returns.
    return m_thread.joinable() && m_result.valid() &&
           m_result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}
