/*
 * Tests messaging with a CRecordingTarget: posts from a worker arrive in order, a dead or zero
 * handle refuses posts and sends, and a send from another thread is handled on the owner thread.
 */
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> g_disposed{0};
// Disposer passed to PostMessage. It frees the int carried in lParam and counts each disposal.
void CountDisposed(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<int*>(lParam);
    ++g_disposed;
}

} // namespace

TEST(Messages, PostFromWorkerArrivesInOrderOnPump) {
    CRecordingTarget target;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(PostMessage(target.Handle(), 1224, 0, i));
        PostMessage(target.Handle(), 1231, 0, 0);
    });
    ASSERT_TRUE(target.WaitFor(1231));
    worker.join();
    auto progress = target.Messages(1224);
    ASSERT_EQ(progress.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(progress[i].lParam, i);
}

TEST(Messages, DeadOrUnknownTargetRefusesAndDisposesQueuedRecords) {
    EXPECT_FALSE(PostMessage(0, 1, 0, 0));
    EXPECT_FALSE(IsWindow(0));
    HWND dead;
    g_disposed = 0;
    {
        CRecordingTarget target;
        dead = target.Handle();
        EXPECT_TRUE(IsWindow(dead));
        // The target is destroyed while this post is still queued, so the disposer must run
        // exactly once.
        EXPECT_TRUE(PostMessage(dead, 7, 0, reinterpret_cast<LPARAM>(new int(5)), CountDisposed));
    }
    EXPECT_EQ(g_disposed, 1);
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_FALSE(PostMessage(dead, 7, 0, 0));
    EXPECT_EQ(SendMessage(dead, 7, 0, 0), 0);
}

TEST(Messages, SendRunsOnOwnerThread) {
    CRecordingTarget target;
    std::thread::id handledOn;
    target.SetHandler([&](const RecordedMessage& m) {
        handledOn = std::this_thread::get_id();
        return static_cast<LRESULT>(m.wParam * 2);
    });
    EXPECT_EQ(SendMessage(target.Handle(), 5, 21, 0), 42);
    std::atomic<LRESULT> fromWorker{0};
    // The worker's SendMessage blocks until the owner thread handles it.
    std::thread worker([&] { fromWorker = SendMessage(target.Handle(), 5, 4, 0); });
    ASSERT_TRUE(target.WaitFor(5));
    // WaitFor keeps running on this thread until the worker's message is recorded. Only then can
    // the worker return, so join comes afterwards.
    while (target.Messages(5).size() < 2)
        target.WaitFor(5, std::chrono::milliseconds(10));
    worker.join();
    EXPECT_EQ(fromWorker, 8);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}
