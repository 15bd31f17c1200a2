#pragma once
// A task run on a thread of its own, with an outside stop flag the task reads.
// Only the bool form is used.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>

template <class Result> class threadtask;

template <> class threadtask<bool> {
public:
    threadtask() = default;
    // stop(): never ends the process, also when the task's own thread is the
    // last owner.
    ~threadtask();
    threadtask(const threadtask&) = delete;
    threadtask& operator=(const threadtask&) = delete;

    // The task for the next start; each start uses it up.
    void settask(std::function<bool()> task);
    // While not running and holding a task: stop flag := 0, then the task runs
    // on a new thread. False otherwise and when no thread can be made.
    bool start();
    // Waits for the thread to end. From that thread itself it cannot: it shows
    // the box "thread id is same" instead.
    void join();
    // Stop flag := 1, then waits for the thread (from the thread itself it lets
    // it go on, detached) and forgets it.
    void stop();
    // A thread exists and its task has not returned.
    bool isrunning() const;
    // The flag start clears and stop sets; null = none. Outlives the object.
    void setstopflag(std::atomic<int>* flag) { m_stopFlag = flag; }
    // The thread's id as a number, 0 before the first start.
    uint64_t threadid() const { return m_threadId; }

private:
    bool onOwnThread() const;

    std::packaged_task<bool()> m_task;
    std::future<bool> m_result;
    std::thread m_thread;
    std::atomic<int>* m_stopFlag = nullptr;
    uint64_t m_threadId = 0;
};
