#include "foundation/CMainThreadDispatcher.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class CountingCallback : public IMainThreadCallback {
public:
    explicit CountingCallback(std::atomic<int>& freed) : m_freed(freed) {}
    ~CountingCallback() override { ++m_freed; }
    int OnMainThread(int a, int b, int c) override {
        ++runs;
        return a + b + c;
    }
    std::atomic<int> runs{0};

private:
    std::atomic<int>& m_freed;
};

// A host window on this (the UI) thread whose handler routes to the dispatcher.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        m_host.SetHandler([this](const RecordedMessage& m) {
            return static_cast<LRESULT>(
                Dispatcher().OnMessage(m_host.Handle(), m.msg, m.wParam, m.lParam));
        });
    }
    ~DispatcherTest() override {
        Dispatcher().SetHostWindow(0);
        Dispatcher().SetSyncTimeout(5s);
    }
    static CMainThreadDispatcher& Dispatcher() { return CMainThreadDispatcher::Instance(); }
    void AttachHost() { Dispatcher().SetHostWindow(m_host.Handle()); }
    // Posts fn from a worker and records what the synchronous post returned.
    std::thread PostFromWorker(CMgrMainThreadTask& manager, MainThreadFunction fn,
                               std::atomic<int>& result) {
        return std::thread([&manager, fn, &result] { result = manager.Post(fn, 1, 2, 3, true); });
    }

    CRecordingTarget m_host;
    std::vector<std::thread::id> m_ranOn;
    MainThreadFunction m_record = [this](int, int, int) {
        m_ranOn.push_back(std::this_thread::get_id());
        return 0;
    };
};

TEST_F(DispatcherTest, PostsWaitForAHostWindowAndCancelledTasksNeverRun) {
    CMgrMainThreadTask manager;
    int early = manager.Post(m_record, 0, 0, 0);
    m_host.Pump();
    Dispatcher().FlushPending(); // no host window yet: nothing moves
    EXPECT_TRUE(m_ranOn.empty());
    EXPECT_TRUE(manager.IsPending(early));

    AttachHost();
    Dispatcher().FlushPending();
    int cancelled = manager.Post(m_record, 0, 0, 0);
    manager.Cancel(cancelled);
    EXPECT_FALSE(manager.IsPending(cancelled));
    EXPECT_EQ(m_host.Pump(), 2);
    EXPECT_EQ(m_ranOn.size(), 1u);
    EXPECT_EQ(manager.PendingCount(), 0);
}

TEST_F(DispatcherTest, MessagesForRemovedTasksOrGoneManagersFindNothing) {
    AttachHost();
    std::atomic<int> freed{0};
    auto callback = std::make_shared<CountingCallback>(freed);
    {
        CMgrMainThreadTask manager;
        int removed = manager.Post(callback, 1, 2, 3);
        manager.Remove(removed);
        manager.Post(callback, 1, 2, 3);
        manager.Post(callback, 1, 2, 3);
        EXPECT_EQ(manager.PendingCount(), 2);
    } // the destructor runs the two still pending
    EXPECT_EQ(callback->runs, 2);
    EXPECT_EQ(m_host.Pump(), 3); // their messages arrive after the manager is gone
    EXPECT_EQ(callback->runs, 2);
    callback.reset();
    EXPECT_EQ(freed, 1);
}

TEST_F(DispatcherTest, TaskIdsAreUniqueAcrossManagers) {
    CMgrMainThreadTask first;
    CMgrMainThreadTask second;
    std::vector<int> ids = {first.Id(), second.Id()};
    for (int i = 0; i < 3; ++i) {
        ids.push_back(first.Post(m_record, 0, 0, 0));
        ids.push_back(second.Post(m_record, 0, 0, 0));
    }
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    first.DiscardAll();
    second.DiscardAll();
    EXPECT_TRUE(m_ranOn.empty());
}

TEST_F(DispatcherTest, SynchronousPostRunsOnTheUiThreadBeforeReturning) {
    CMgrMainThreadTask manager;
    // On the UI thread itself it runs at once, host window or not.
    EXPECT_GT(manager.Post(m_record, 0, 0, 0, true), 0);
    ASSERT_EQ(m_ranOn.size(), 1u);

    // From a worker before any host window: it waits until one is set.
    std::atomic<int> result{-1};
    std::thread worker = PostFromWorker(manager, m_record, result);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(result, -1);
    AttachHost();
    ASSERT_TRUE(m_host.WaitFor(UM_MAIN_THREAD_TASK));
    worker.join();
    EXPECT_GT(result, 0);
    ASSERT_EQ(m_ranOn.size(), 2u);
    EXPECT_EQ(m_ranOn[1], std::this_thread::get_id());
}

TEST_F(DispatcherTest, SynchronousPostGivesUpOnAUiThreadThatJoinsIt) {
    AttachHost();
    Dispatcher().SetSyncTimeout(200ms);
    CMgrMainThreadTask manager;
    std::atomic<int> result{-1};
    // The UI thread joins the worker without pumping: the post times out.
    PostFromWorker(manager, m_record, result).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(manager.PendingCount(), 0);
    m_host.Pump(); // its late message runs nothing
    EXPECT_TRUE(m_ranOn.empty());
}

TEST_F(DispatcherTest, SynchronousPostIsReleasedByDiscardOrADeadHost) {
    Dispatcher().SetSyncTimeout(60s); // only the release may end these waits
    CMgrMainThreadTask manager;
    std::atomic<int> result{-1};
    std::thread worker = PostFromWorker(manager, m_record, result);
    while (manager.PendingCount() == 0)
        std::this_thread::sleep_for(1ms);
    manager.DiscardAll();
    worker.join();
    EXPECT_EQ(result, 0);

    auto host = std::make_unique<CRecordingTarget>();
    Dispatcher().SetHostWindow(host->Handle());
    result = -1;
    worker = PostFromWorker(manager, m_record, result);
    ASSERT_TRUE(host->WaitFor(UM_MAIN_THREAD_TASK)); // pumped, but not routed to us
    host.reset();                                    // and then the window dies
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_ranOn.empty());
}

} // namespace
