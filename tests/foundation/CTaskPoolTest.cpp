/*
 * Drives CTaskPool through fake jobs to check how it runs named ITask jobs on a bounded set of
 * worker threads. FakeJob records in a shared Probe how many jobs run at once and in what order,
 * and can be held open until released or stopped while it passes the pause point every
 * millisecond. BodyJob runs a body given by the test, and StepJob does short steps of work. The
 * tests cover queue order, races between adds and leaving workers, stopping, pausing around the
 * thread limit, window notices, thrown failures and bounded shutdown.
 */
#include "foundation/CTaskPool.h"
#include "foundation/DebugOutput.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Polls the condition every 50 microseconds and returns false once the timeout has passed; the
// 20-second default keeps a stranded job from hanging the whole run.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout = 20s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50us);
    }
    return true;
}

// What a set of jobs saw while running.
struct Probe {
    // running counts jobs inside their work right now; maxRunning keeps the highest value seen,
    // which tests compare with the pool's thread limit.
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> finished{0};
    std::mutex mutex;
    // Job ids in the order the jobs began, guarded by mutex because workers append from several
    // threads.
    std::vector<int> order;
};

class FakeJob : public ITask {
public:
    // A gated job waits until Release, or until Stop when obeysStop is true; an ungated one
    // returns at once. With obeysStop false, Stop is counted but ignored.
    FakeJob(Probe& probe, int id, bool gated = false, bool obeysStop = true)
        : m_probe(probe), m_id(id), m_gated(gated), m_obeysStop(obeysStop) {}

    bool Run() override {
        // Raises maxRunning with a compare-exchange loop: a failed exchange reloads seen, and the
        // loop ends once some thread has stored a value at least as high as now.
        int now = ++m_probe.running;
        for (int seen = m_probe.maxRunning; now > seen;)
            m_probe.maxRunning.compare_exchange_weak(seen, now);
        {
            std::lock_guard lock(m_probe.mutex);
            m_probe.order.push_back(m_id);
        }
        // Set only after the job is counted and recorded, so a test waiting on started also sees
        // both.
        started = true;
        std::unique_lock lock(m_mutex);
        // Checks its state every millisecond while it waits, as a long edit does.
        while (!m_wake.wait_for(
            lock, 1ms, [&] { return !m_gated || m_released || (m_obeysStop && m_stopped); })) {
            lock.unlock();
            if (checksPause)
                CTaskPool::PausePoint();
            ++checks;
            lock.lock();
        }
        lock.unlock();
        // Leaves the running count before marking the job ended, so a test that sees ended also
        // sees the lower count.
        --m_probe.running;
        ranOn = std::this_thread::get_id();
        ++m_probe.finished;
        ended = true;
        return true;
    }
    // Counts every call and wakes the wait; whether the job then ends depends on obeysStop.
    void Stop() override {
        ++stops;
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_wake.notify_all();
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<int> stops{0};
    // Tests clear this to keep the job away from the pause point, so a pause stays only a request.
    std::atomic<bool> checksPause{true};
    std::atomic<int> checks{0};
    // Written by the worker before ended is set, and read by tests only after the job has
    // finished.
    std::thread::id ranOn;

private:
    Probe& m_probe;
    int m_id;
    bool m_gated;
    bool m_obeysStop;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_stopped = false;
};

// Gives names job0, job1 and so on, so tests can address jobs by index.
std::wstring Name(int i) {
    return L"job" + std::to_wstring(i);
}

// Collects the worker-join lines written to the debug sink.
class JoinLog {
public:
    // Routes debug output into this log while it lives and removes the sink on destruction, so it
    // must outlive any pool whose worker-join lines it should catch.
    JoinLog() {
        SetDebugSink([this](const std::wstring& text) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(text);
        });
    }
    ~JoinLog() { SetDebugSink(nullptr); }
    std::vector<std::wstring> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::wstring> m_lines;
};

} // namespace

TEST(CTaskPool, JobsAddedBackToBackRunInOrderOnOneWorker) {
    Probe probe;
    CTaskPool pool;
    auto first = std::make_shared<FakeJob>(probe, 1, true);
    auto second = std::make_shared<FakeJob>(probe, 2);
    ASSERT_TRUE(pool.AddTask(L"a", first));
    ASSERT_TRUE(pool.AddTask(L"b", second));
    // The first job is gated, so while it holds the single default worker the second stays ready,
    // and both still count as pending.
    ASSERT_TRUE(WaitUntil([&] { return first->started.load(); }));
    EXPECT_TRUE(pool.IsBusy());
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING);
    EXPECT_EQ(pool.GetTaskState(L"b"), TASK_READY);
    EXPECT_EQ(pool.GetPendingCount(), 2);
    first->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    // One worker took both jobs in turn: 1 then 2, never two at once, on the same thread, and not
    // on the test's thread.
    EXPECT_EQ(probe.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(probe.maxRunning, 1);
    EXPECT_EQ(first->ranOn, second->ranOn);
    EXPECT_NE(first->ranOn, std::this_thread::get_id());
    EXPECT_EQ(pool.GetTaskCount(), 0);
}

// Workers started in a quick succession used to count themselves first and then
// all leave, stranding the queue; a job added while the last worker was leaving
// was stranded too.
TEST(CTaskPool, QuickAddsNeverStrandJobsNorExceedTheLimit) {
    // Two threads add jobs at the same time, odd and even indices, from 1 to 5 jobs per round
    // under limits of 1 to 3 threads. Every job must finish, and the running count must never pass
    // the limit.
    for (int maxThreads : {1, 2, 3}) {
        for (int round = 0; round < 300; ++round) {
            Probe probe;
            CTaskPool pool(maxThreads);
            std::vector<std::shared_ptr<FakeJob>> jobs;
            const int count = 1 + round % 5;
            for (int i = 0; i < count; ++i)
                jobs.push_back(std::make_shared<FakeJob>(probe, i));
            std::thread other([&] {
                for (int i = 0; i < count; i += 2)
                    pool.AddTask(Name(i), jobs[i]);
            });
            for (int i = 1; i < count; i += 2)
                pool.AddTask(Name(i), jobs[i]);
            other.join();
            ASSERT_TRUE(WaitUntil([&] { return probe.finished == count; }))
                << "max " << maxThreads << " round " << round << ": " << probe.finished << " of "
                << count << " ran";
            EXPECT_LE(probe.maxRunning, maxThreads);
        }
    }
}

TEST(CTaskPool, JobAddedWhileTheLastWorkerLeavesStillRuns) {
    Probe probe;
    CTaskPool pool;
    for (int i = 0; i < 2000; ++i) {
        auto job = std::make_shared<FakeJob>(probe, i);
        ASSERT_TRUE(pool.AddTask(Name(i), job));
        // Right after AddTask the pool is either still busy or the job has already ended.
        EXPECT_TRUE(pool.IsBusy() || job->ended);
        // Add the next job the moment this one has returned, while its worker
        // is looking for more work or leaving.
        ASSERT_TRUE(WaitUntil([&] { return job->ended.load(); })) << i;
    }
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy() && pool.GetTaskCount() == 0; }));
    // Each job is added only after the previous one ended, so no two ever overlap.
    EXPECT_EQ(probe.maxRunning, 1);
}

TEST(CTaskPool, HeldNameKeepsTheFirstJobEvenWhenAddedConcurrently) {
    for (int round = 0; round < 200; ++round) {
        Probe probe;
        CTaskPool pool;
        // The gate holds the single worker, so the four racing adds of the name same all find that
        // name still queued and only the first is accepted; two tasks remain.
        auto gate = std::make_shared<FakeJob>(probe, 0, true);
        ASSERT_TRUE(pool.AddTask(L"gate", gate));
        std::atomic<int> added{0};
        std::vector<std::thread> adders;
        for (int t = 0; t < 4; ++t)
            adders.emplace_back([&, t] {
                if (pool.AddTask(L"same", std::make_shared<FakeJob>(probe, 100 + t)))
                    ++added;
            });
        for (auto& adder : adders)
            adder.join();
        EXPECT_EQ(added, 1);
        EXPECT_EQ(pool.GetTaskCount(), 2);
        gate->Release();
        ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
        EXPECT_EQ(probe.finished, 2);
    }
    CTaskPool pool;
    // A null job is refused.
    EXPECT_FALSE(pool.AddTask(L"empty", nullptr));
}

TEST(CTaskPool, StopAllWithoutJoinWithdrawsQueuedJobsAndAsksTheRunningOne) {
    Probe probe;
    CTaskPool pool;
    // This job ignores Stop and ends only when released, so it is still running after StopAll.
    auto running = std::make_shared<FakeJob>(probe, 0, true, false);
    ASSERT_TRUE(pool.AddTask(L"running", running));
    ASSERT_TRUE(WaitUntil([&] { return running->started.load(); }));
    std::vector<std::shared_ptr<FakeJob>> queued;
    for (int i = 1; i <= 3; ++i) {
        queued.push_back(std::make_shared<FakeJob>(probe, i));
        ASSERT_TRUE(pool.AddTask(Name(i), queued.back()));
    }
    // StopAll(false) returns without waiting. Each queued job gets Stop once, is marked stopping
    // and leaves the pool. The running one is asked to stop and stays listed with the stopping
    // flag added to its state.
    EXPECT_TRUE(pool.StopAll(false));
    EXPECT_EQ(pool.GetTaskNames(), std::vector<std::wstring>{L"running"});
    EXPECT_EQ(pool.GetTaskState(L"running"), TASK_RUNNING | TASK_STOPPING);
    EXPECT_GE(running->stops, 1);
    EXPECT_FALSE(running->ended);
    for (auto& job : queued) {
        EXPECT_EQ(job->stops, 1);
        EXPECT_EQ(job->GetState(), TASK_STOPPING);
    }
    running->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy() && pool.GetTaskCount() == 0; }));
    // Only the running job ever ran; the withdrawn ones never started.
    EXPECT_EQ(probe.order, std::vector<int>{0});
}

TEST(CTaskPool, StopAllWithJoinWaitsForTheJobAndJoinsEveryWorker) {
    JoinLog log;
    Probe probe;
    CTaskPool pool(2);
    std::vector<std::shared_ptr<FakeJob>> jobs;
    for (int i = 0; i < 2; ++i) {
        jobs.push_back(std::make_shared<FakeJob>(probe, i, true));
        ASSERT_TRUE(pool.AddTask(Name(i), jobs.back()));
    }
    ASSERT_TRUE(WaitUntil([&] { return jobs[0]->started && jobs[1]->started; }));
    // StopAll(true) stops both gated jobs and returns only after they have ended and every worker
    // has been joined. Each join writes one debug line with a fixed prefix and a trailing newline.
    pool.StopAll(true);
    EXPECT_TRUE(jobs[0]->ended && jobs[1]->ended);
    EXPECT_FALSE(pool.IsBusy());
    auto lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind(L"线程取消： id ", 0), 0u);
        EXPECT_EQ(line.back(), L'\n');
    }
    // Calling it again on an idle pool writes no further lines.
    pool.StopAll(true);
    EXPECT_EQ(log.Lines().size(), lines.size()); // each thread is joined once
}

TEST(CTaskPool, FinishedWorkersAreJoinedBeforeNewOnesStart) {
    JoinLog log;
    Probe probe;
    const int cycles = 100;
    {
        CTaskPool pool;
        // Each cycle waits for the pool to go idle before adding the next job, so workers come and
        // go. At least half the joins must already have happened while the pool lives, and
        // destroying it joins the rest, for at least one line per cycle.
        for (int i = 0; i < cycles; ++i) {
            ASSERT_TRUE(pool.AddTask(Name(i), std::make_shared<FakeJob>(probe, i)));
            ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
        }
        EXPECT_EQ(probe.finished, cycles);
        EXPECT_GE(log.Lines().size(), static_cast<size_t>(cycles / 2));
    }
    EXPECT_GE(log.Lines().size(), static_cast<size_t>(cycles));
}

TEST(CTaskPool, StopTaskStopsARunningJobOrWithdrawsAQueuedOne) {
    Probe probe;
    CTaskPool pool;
    auto running = std::make_shared<FakeJob>(probe, 0, true);
    auto queued = std::make_shared<FakeJob>(probe, 1);
    ASSERT_TRUE(pool.AddTask(L"running", running));
    ASSERT_TRUE(pool.AddTask(L"queued", queued));
    ASSERT_TRUE(WaitUntil([&] { return running->started.load(); }));
    // Stopping an unknown name fails. A queued job is withdrawn and gets Stop once, and a running
    // gated job that obeys Stop ends; only job 0 ever ran.
    EXPECT_FALSE(pool.StopTask(L"absent"));
    EXPECT_TRUE(pool.StopTask(L"queued"));
    EXPECT_FALSE(pool.HasTask(L"queued"));
    EXPECT_EQ(queued->stops, 1);
    EXPECT_TRUE(pool.StopTask(L"running"));
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    EXPECT_EQ(running->stops, 1);
    EXPECT_EQ(probe.order, std::vector<int>{0});
}

TEST(CTaskPool, LookupsAndRemoval) {
    Probe probe;
    CTaskPool pool;
    auto gate = std::make_shared<FakeJob>(probe, 0, true);
    auto other = std::make_shared<FakeJob>(probe, 1);
    ASSERT_TRUE(pool.AddTask(L"z", gate));
    ASSERT_TRUE(pool.AddTask(L"m", other));
    ASSERT_TRUE(WaitUntil([&] { return gate->started.load(); }));
    // Here FindFirstTask(TASK_READY) finds the queued m, and no task is stopping. GetTaskAt(0) is
    // the first added z while GetTaskNames lists m before z, and an index past the end gives null.
    EXPECT_EQ(pool.FindFirstTask(TASK_READY), other);
    EXPECT_EQ(pool.FindFirstTask(TASK_STOPPING), nullptr);
    EXPECT_EQ(pool.GetTaskAt(0), gate);
    EXPECT_EQ(pool.GetTaskAt(2), nullptr);
    EXPECT_EQ(pool.GetTask(L"m"), other);
    EXPECT_EQ(pool.GetTask(L"x"), nullptr);
    // An unknown name gives state -1.
    EXPECT_EQ(pool.GetTaskState(L"x"), -1);
    EXPECT_EQ(pool.GetTaskNames(), (std::vector<std::wstring>{L"m", L"z"}));
    // Removing by pointer or by name only drops the entry: the removed queued job never runs, and
    // the gate keeps running until released.
    pool.RemoveTask(other);
    pool.RemoveTask(other); // absent: ignored
    EXPECT_EQ(pool.GetTaskCount(), 1);
    pool.RemoveTask(L"z");
    EXPECT_EQ(pool.GetTaskCount(), 0);
    gate->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    EXPECT_EQ(probe.order, std::vector<int>{0});
}

TEST(CTaskPool, StartPendingRunsQueuedJobsUpToTheLimit) {
    Probe probe;
    CTaskPool pool(2);
    auto gate = std::make_shared<FakeJob>(probe, 0, true);
    ASSERT_TRUE(pool.AddTask(L"gate", gate));
    ASSERT_TRUE(WaitUntil([&] { return gate->started.load(); }));
    // StartPending starts nothing when no job is ready, nor when both slots of the limit of 2 are
    // taken, so the running count stays at 2.
    pool.StartPending(); // nothing ready: no effect
    auto next = std::make_shared<FakeJob>(probe, 1, true);
    ASSERT_TRUE(pool.AddTask(L"next", next));
    ASSERT_TRUE(WaitUntil([&] { return next->started.load(); }));
    pool.StartPending(); // at the limit
    EXPECT_EQ(probe.running, 2);
    gate->Release();
    next->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
}

TEST(CTaskPool, NotifiesWhenTheLastWorkerEnds) {
    CRecordingTarget target;
    auto param = std::make_shared<int>(7);
    Probe probe;
    CTaskPool pool;
    pool.SetNotifyWindow(target.Handle());
    pool.SetNotifyParam(param);
    // The window gets one UM_TASKPOOL_NO_RUNNING carrying the notify param's raw pointer as wParam
    // and the pool's address as lParam. It also gets UM_TASKPOOL_NO_THREADS, carrying the pool as
    // well, once the last worker ends.
    ASSERT_TRUE(pool.AddTask(L"a", std::make_shared<FakeJob>(probe, 0)));
    ASSERT_TRUE(target.WaitFor(UM_TASKPOOL_NO_THREADS));
    auto noRunning = target.Messages(UM_TASKPOOL_NO_RUNNING);
    ASSERT_EQ(noRunning.size(), 1u);
    EXPECT_EQ(noRunning[0].wParam, reinterpret_cast<WPARAM>(param.get()));
    EXPECT_EQ(noRunning[0].lParam, reinterpret_cast<LPARAM>(&pool));
    EXPECT_EQ(target.Messages(UM_TASKPOOL_NO_THREADS)[0].lParam, reinterpret_cast<LPARAM>(&pool));
}

TEST(CTaskPool, DestroyingThePoolStopsAndWaitsForItsJob) {
    Probe probe;
    auto job = std::make_shared<FakeJob>(probe, 0, true);
    {
        // Leaving the scope destroys the pool, which calls Stop once and waits for the gated job
        // to end.
        CTaskPool pool;
        ASSERT_TRUE(pool.AddTask(L"a", job));
        ASSERT_TRUE(WaitUntil([&] { return job->started.load(); }));
    }
    EXPECT_TRUE(job->ended);
    EXPECT_EQ(job->stops, 1);
}

namespace {

// True once the task's state carries TASK_PAUSED, the state a job shows while parked at a pause
// point.
bool IsParked(const CTaskPool& pool, const std::wstring& name) {
    return (pool.GetTaskState(name) & TASK_PAUSED) != 0;
}

// Runs a body given by the test.
class BodyJob : public ITask {
public:
    explicit BodyJob(std::function<void()> body) : m_body(std::move(body)) {}
    // ended is set only when the body returns, so a body that throws leaves it false.
    bool Run() override {
        m_body();
        ended = true;
        return true;
    }
    void Stop() override {}
    std::atomic<bool> ended{false};

private:
    std::function<void()> m_body;
};

} // namespace

TEST(CTaskPoolPause, ParkedJobGivesItsSlotToAQueuedOneAndWaitsForAFreeSlot) {
    Probe probe;
    CTaskPool pool;
    auto first = std::make_shared<FakeJob>(probe, 1, true);
    auto second = std::make_shared<FakeJob>(probe, 2, true);
    ASSERT_TRUE(pool.AddTask(L"a", first));
    ASSERT_TRUE(WaitUntil([&] { return first->started.load(); }));
    ASSERT_TRUE(pool.AddTask(L"b", second));
    EXPECT_FALSE(pool.PauseTask(L"absent"));
    // Pausing the running job frees its slot under the default limit, so the queued b starts while
    // a's worker stays alive and keeps the pool busy.
    EXPECT_TRUE(pool.PauseTask(L"a"));
    ASSERT_TRUE(WaitUntil([&] { return second->started.load(); }));
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING | TASK_PAUSED);
    EXPECT_TRUE(pool.IsBusy());
    // At the limit, the resume waits for the worker of the running job.
    EXPECT_TRUE(pool.ResumeTask(L"a"));
    // While b holds the only slot the resume is only recorded as a request; once b ends, a leaves
    // its pause point and its job state shows resumed.
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING | TASK_PAUSED | TASK_RESUME_REQUEST);
    second->Release();
    ASSERT_TRUE(WaitUntil([&] { return !IsParked(pool, L"a"); }));
    EXPECT_TRUE(second->ended);
    EXPECT_EQ(first->GetState(), TASK_RUNNING | TASK_RESUMED);
    first->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    EXPECT_EQ(probe.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(pool.GetTaskCount(), 0);
}

TEST(CTaskPoolPause, ResumeBeforeTheJobParksTakesThePauseBack) {
    Probe probe;
    CTaskPool pool;
    auto job = std::make_shared<FakeJob>(probe, 0, true);
    // With the pause point skipped, the pause stays a request, and resuming before the job reaches
    // a pause point clears it back to plain running.
    job->checksPause = false;
    ASSERT_TRUE(pool.AddTask(L"a", job));
    ASSERT_TRUE(WaitUntil([&] { return job->started.load(); }));
    EXPECT_TRUE(pool.PauseTask(L"a"));
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING | TASK_PAUSE_REQUEST);
    EXPECT_TRUE(pool.ResumeTask(L"a"));
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING);
    job->checksPause = true;
    const int seen = job->checks;
    // Three more passes of the loop show the job going through the pause point again and again
    // without parking.
    ASSERT_TRUE(WaitUntil([&] { return job->checks > seen + 2; }));
    EXPECT_EQ(pool.GetTaskState(L"a"), TASK_RUNNING);
    job->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
}

TEST(CTaskPoolPause, StoppingOrDestroyingThePoolReleasesAParkedJob) {
    // Whether the task is stopped or the pool destroyed, the parked job gets Stop once, is let go
    // from its pause point and ends. Its state keeps running, stopping and resumed.
    for (bool destroy : {false, true}) {
        Probe probe;
        auto job = std::make_shared<FakeJob>(probe, 0, true);
        {
            CTaskPool pool;
            ASSERT_TRUE(pool.AddTask(L"a", job));
            ASSERT_TRUE(WaitUntil([&] { return job->started.load(); }));
            pool.PauseTask(L"a");
            ASSERT_TRUE(WaitUntil([&] { return IsParked(pool, L"a"); }));
            if (!destroy) {
                EXPECT_TRUE(pool.StopTask(L"a"));
                ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
                EXPECT_FALSE(pool.HasTask(L"a"));
            }
        }
        EXPECT_TRUE(job->ended) << destroy;
        EXPECT_EQ(job->stops, 1) << destroy;
        EXPECT_EQ(job->GetState(), TASK_RUNNING | TASK_STOPPING | TASK_RESUMED) << destroy;
    }
}

TEST(CTaskPoolPause, PauseAllHoldsQueuedJobsBackUntilResumeAll) {
    CRecordingTarget target;
    Probe probe;
    CTaskPool pool;
    pool.SetNotifyWindow(target.Handle());
    auto running = std::make_shared<FakeJob>(probe, 0, true);
    ASSERT_TRUE(pool.AddTask(L"a", running));
    ASSERT_TRUE(WaitUntil([&] { return running->started.load(); }));
    std::vector<std::shared_ptr<FakeJob>> queued;
    for (int i = 1; i <= 2; ++i) {
        queued.push_back(std::make_shared<FakeJob>(probe, i));
        ASSERT_TRUE(pool.AddTask(Name(i), queued.back()));
    }
    // PauseAll parks the running job and holds back the queued ones, whose state stays 0. With
    // nothing running the window hears NO_RUNNING but not NO_THREADS, since the parked worker is
    // still alive.
    pool.PauseAll();
    ASSERT_TRUE(WaitUntil([&] { return IsParked(pool, L"a"); }));
    // The last running worker parked: nothing runs, but its thread is alive.
    ASSERT_TRUE(target.WaitFor(UM_TASKPOOL_NO_RUNNING));
    EXPECT_TRUE(target.Messages(UM_TASKPOOL_NO_THREADS).empty());
    EXPECT_TRUE(pool.IsBusy());
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(pool.GetTaskState(Name(i)), 0);
    // ResumeAll lets the parked job go, and the queued ones then start in order after it;
    // NO_RUNNING comes a second time when the last job ends.
    pool.ResumeAll();
    ASSERT_TRUE(WaitUntil([&] { return !IsParked(pool, L"a"); }));
    running->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy() && pool.GetTaskCount() == 0; }));
    EXPECT_EQ(probe.order, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(target.WaitFor(UM_TASKPOOL_NO_THREADS));
    EXPECT_EQ(target.Messages(UM_TASKPOOL_NO_RUNNING).size(), 2u);
}

TEST(CTaskPoolPause, PausingAQueuedJobHoldsItBackUntilItIsResumed) {
    Probe probe;
    CTaskPool pool;
    auto gate = std::make_shared<FakeJob>(probe, 0, true);
    auto queued = std::make_shared<FakeJob>(probe, 1);
    ASSERT_TRUE(pool.AddTask(L"gate", gate));
    ASSERT_TRUE(pool.AddTask(L"queued", queued));
    // A queued job paused before it starts stays in the pool unstarted, even after the pool goes
    // idle, and runs only after ResumeTask.
    EXPECT_TRUE(pool.PauseTask(L"queued"));
    gate->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    EXPECT_TRUE(pool.HasTask(L"queued"));
    EXPECT_FALSE(queued->started);
    EXPECT_TRUE(pool.ResumeTask(L"queued"));
    ASSERT_TRUE(WaitUntil([&] { return queued->ended && !pool.IsBusy(); }));
    EXPECT_EQ(probe.order, (std::vector<int>{0, 1}));
}

// A pause asked while the job is past its last check lapses with the job; and
// a pause point waits only on a pool's worker.
TEST(CTaskPoolPause, PauseOfAFinishingJobLapses) {
    CTaskPool pool;
    // The body pauses its own task with no pause point left to pass, so the request is never acted
    // on. The job ends with the request still in its state, and the pool takes the next job
    // normally.
    auto job = std::make_shared<BodyJob>([&] { pool.PauseTask(L"a"); });
    ASSERT_TRUE(pool.AddTask(L"a", job));
    ASSERT_TRUE(WaitUntil([&] { return job->ended && !pool.IsBusy(); }));
    EXPECT_EQ(pool.GetTaskCount(), 0);
    EXPECT_EQ(job->GetState(), TASK_RUNNING | TASK_PAUSE_REQUEST);
    auto next = std::make_shared<BodyJob>([] {});
    ASSERT_TRUE(pool.AddTask(L"b", next));
    ASSERT_TRUE(WaitUntil([&] { return next->ended.load(); }));

    // Run outside any pool, PausePoint returns at once even with a pause request set.
    BodyJob own([] { CTaskPool::PausePoint(); });
    own.SetState(TASK_RUNNING | TASK_PAUSE_REQUEST);
    own.RunOnCurrentThread();
    EXPECT_TRUE(own.ended);
}

namespace {

// Works in short steps, passing the pause point before each, and counts how
// many jobs of the pool are working (not parked) at once.
class StepJob : public ITask {
public:
    explicit StepJob(Probe& probe) : m_probe(probe) {}
    bool Run() override {
        // Twenty short steps, each counted as working only after the pause point is passed, so a
        // parked job never adds to running.
        for (int step = 0; step < 20; ++step) {
            CTaskPool::PausePoint();
            int now = ++m_probe.running;
            for (int seen = m_probe.maxRunning; now > seen;)
                m_probe.maxRunning.compare_exchange_weak(seen, now);
            std::this_thread::sleep_for(100us);
            --m_probe.running;
        }
        ++m_probe.finished;
        return true;
    }
    void Stop() override {}

private:
    Probe& m_probe;
};

} // namespace

// Pauses and resumes racing with adds, parking and finishing jobs never let
// more jobs work than the limit, and one ResumeAll at the end lets all finish.
TEST(CTaskPoolPause, RacingPausesNeitherStrandJobsNorPassTheLimit) {
    for (int maxThreads : {1, 2}) {
        for (int round = 0; round < 20; ++round) {
            Probe probe;
            CTaskPool pool(maxThreads);
            const int count = 6;
            std::atomic<bool> adding{true};
            // Cycles through pausing and resuming single jobs and the whole pool while the main
            // thread adds six jobs. It keeps going until all adds are done and at least 50 passes
            // have run.
            std::thread chaos([&] {
                for (int i = 0; adding || i < 50; ++i) {
                    const std::wstring name = Name(i % count);
                    switch (i % 4) {
                    case 0:
                        pool.PauseTask(name);
                        break;
                    case 1:
                        pool.ResumeTask(name);
                        break;
                    case 2:
                        pool.PauseAll();
                        break;
                    default:
                        pool.ResumeAll();
                        break;
                    }
                    std::this_thread::sleep_for(50us);
                }
            });
            for (int i = 0; i < count; ++i)
                pool.AddTask(Name(i), std::make_shared<StepJob>(probe));
            adding = false;
            chaos.join();
            // One ResumeAll after the racing must clear every leftover pause so that all six jobs
            // finish within the limit.
            pool.ResumeAll();
            ASSERT_TRUE(WaitUntil([&] { return probe.finished == count && !pool.IsBusy(); }))
                << "max " << maxThreads << " round " << round << ": " << probe.finished << " of "
                << count << " ran";
            EXPECT_LE(probe.maxRunning, maxThreads);
        }
    }
}

TEST(CTaskPoolFailure, AJobThatThrowsFailsWithItsReasonAndTheNextJobRuns) {
    // Each kind of exception thrown from Run becomes a failure text, and the pool then runs the
    // next job. The text keeps the message of a std::runtime_error or of a thrown wide string;
    // other kinds give a fixed text.
    const struct {
        const char* name;
        std::function<void()> body;
        std::wstring reason;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); },
         L"There is not enough memory to finish the job."},
        {"runtime_error", [] { throw std::runtime_error("lost the device"); },
         L"The job stopped on an internal error: lost the device"},
        {"wide text", [] { throw L"call JNVector::Get"; }, L"call JNVector::Get"},
        {"anything else", [] { throw 42; }, L"The job stopped on an unexpected error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTaskPool pool;
        auto thrower = std::make_shared<BodyJob>(c.body);
        auto next = std::make_shared<BodyJob>([] {});
        ASSERT_TRUE(pool.AddTask(L"throws", thrower));
        ASSERT_TRUE(pool.AddTask(L"next", next));
        ASSERT_TRUE(WaitUntil([&] { return next->ended.load() && pool.GetTaskCount() == 0; }));
        EXPECT_EQ(thrower->RunFailure(), c.reason);
        EXPECT_FALSE(thrower->ended);
        EXPECT_TRUE(next->RunFailure().empty());
    }
    // Run on the test's own thread, the same failure makes RunOnCurrentThread return false with
    // the same text.
    BodyJob here([] { throw std::bad_alloc(); });
    EXPECT_FALSE(here.RunOnCurrentThread());
    EXPECT_EQ(here.RunFailure(), L"There is not enough memory to finish the job.");
}

TEST(CTaskPoolFailure, StopAllWithinGivesUpOnAJobThatCannotStopAndJoinsOneThatDoes) {
    Probe probe;
    CTaskPool pool;
    auto stuck = std::make_shared<FakeJob>(probe, 0, true, false); // deaf to Stop
    ASSERT_TRUE(pool.AddTask(L"stuck", stuck));
    ASSERT_TRUE(WaitUntil([&] { return stuck->started.load(); }));
    // The stuck job ignores Stop, so the 200 ms wait gives up and returns false after one Stop
    // call. Once that job is released, a job that obeys Stop is stopped and joined well within the
    // limit.
    EXPECT_FALSE(pool.StopAllWithin(200ms));
    EXPECT_EQ(stuck->stops, 1);

    auto stops = std::make_shared<FakeJob>(probe, 1, true);
    stuck->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    ASSERT_TRUE(pool.AddTask(L"stops", stops));
    ASSERT_TRUE(WaitUntil([&] { return stops->started.load(); }));
    EXPECT_TRUE(pool.StopAllWithin(10s));
    EXPECT_TRUE(stops->ended);
    EXPECT_FALSE(pool.IsBusy());
}

TEST(CTaskPoolFailure, StopAllWithinWaitsForTheLastWorkerToEndHoweverLateItEnds) {
    Probe probe;
    CTaskPool pool(2);
    auto prompt = std::make_shared<FakeJob>(probe, 0, true);
    auto late = std::make_shared<FakeJob>(probe, 1, true, false); // ends only when let go
    ASSERT_TRUE(pool.AddTask(L"prompt", prompt));
    ASSERT_TRUE(pool.AddTask(L"late", late));
    ASSERT_TRUE(WaitUntil([&] { return prompt->started && late->started; }));
    // Let go from elsewhere once asked to stop, after the wait has begun.
    std::thread letGo([&] {
        WaitUntil([&] { return late->stops == 1 && prompt->ended; });
        late->Release();
    });
    // A timeout of a day never runs out here; the call returns true once the late worker has
    // ended.
    EXPECT_TRUE(pool.StopAllWithin(24h));
    letGo.join();
    EXPECT_TRUE(prompt->ended);
    EXPECT_TRUE(late->ended);
    EXPECT_FALSE(pool.IsBusy());
}

TEST(CTaskPool, AJobThatHandedOverItsResultLeavesNoWorkAheadWhileItEnds) {
    // Hands over its result between latches, so the test can check HasWorkAhead before the
    // handover, after it while the job is still ending, and after it ends.
    struct HandingOver : ITask {
        bool Run() override {
            handing.wait();
            CTaskPool::ResultHandedOver();
            handed.count_down();
            ending.wait();
            return true;
        }
        void Stop() override {}
        std::latch handing{1}, handed{1}, ending{1};
    };
    Probe probe;
    CTaskPool pool;
    auto job = std::make_shared<HandingOver>();
    pool.AddTask(Name(1), job);
    // A freshly added job counts as work ahead.
    EXPECT_TRUE(pool.HasWorkAhead());
    job->handing.count_down();
    job->handed.wait();
    EXPECT_TRUE(pool.IsBusy());
    // After ResultHandedOver the still-running job no longer counts, though the pool stays busy; a
    // job queued behind it counts again.
    EXPECT_FALSE(pool.HasWorkAhead());
    auto next = std::make_shared<FakeJob>(probe, 2, true);
    pool.AddTask(Name(2), next);
    EXPECT_TRUE(pool.HasWorkAhead()) << "a job queued behind the ending one";
    job->ending.count_down();
    ASSERT_TRUE(WaitUntil([&] { return next->started.load(); }));
    EXPECT_TRUE(pool.HasWorkAhead());
    next->Release();
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(); }));
    EXPECT_FALSE(pool.HasWorkAhead());
    // Called off a pool thread, it has no effect.
    CTaskPool::ResultHandedOver(); // off a pool thread: nothing
}
