#include "online/http/threadtask.h"

#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>
#include <latch>

TEST(threadtask, RunsTheTaskWithTheStopFlagClearedAndStopsIt) {
    std::atomic<int> stopFlag = 1;
    threadtask<bool> task;
    EXPECT_FALSE(task.start()); // no task yet
    task.setstopflag(&stopFlag);
    std::latch started(1);
    task.settask([&] {
        started.count_down();
        while (!stopFlag)
            std::this_thread::yield();
        return true;
    });
    ASSERT_TRUE(task.start());
    started.wait();
    EXPECT_TRUE(task.isrunning());
    EXPECT_NE(task.threadid(), 0u);
    EXPECT_FALSE(task.start()); // already running

    task.stop();
    EXPECT_EQ(stopFlag, 1);
    EXPECT_FALSE(task.isrunning());
}

// A task that ends its own thread object lets its thread go on detached.
TEST(threadtask, TaskStoppingItselfDoesNotEndTheProcess) {
    std::wstring boxText;
    SetSystemBoxForTests([&](const std::wstring&, const std::wstring& text) { boxText = text; });
    std::latch done(1);
    auto task = std::make_unique<threadtask<bool>>();
    threadtask<bool>* self = task.get();
    std::latch handedOver(1);
    task->settask([&, self] {
        handedOver.wait();
        self->join(); // cannot wait for itself
        task.reset(); // destroys the object that owns this thread
        done.count_down();
        return true;
    });
    ASSERT_TRUE(task->start());
    handedOver.count_down();
    done.wait();
    SetSystemBoxForTests(nullptr);
    EXPECT_EQ(boxText, L"thread id is same");
}
