#include "platform/threads/ThreadSignalStack.h"

#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace {

stack_t CurrentSignalStack() {
    stack_t current{};
    sigaltstack(nullptr, &current);
    return current;
}

// Runs after the thread's own thread_local objects are gone.
void* g_stackAtThreadEnd = nullptr;
void RecordStackAtThreadEnd(void*) {
    g_stackAtThreadEnd = CurrentSignalStack().ss_sp;
}

} // namespace

// A new thread (with none, or a sanitizer's small one) gets a large stack,
// keeps it on a second call, and has its previous one back before the memory
// goes.
TEST(ThreadSignalStack, ThreadRunsOnALargeStackAndEndsWithItsPreviousOne) {
    pthread_key_t key;
    ASSERT_EQ(pthread_key_create(&key, RecordStackAtThreadEnd), 0);
    stack_t before{};
    stack_t installed{};
    stack_t again{};
    std::thread([&] {
        before = CurrentSignalStack();
        pthread_setspecific(key, &before);
        EXPECT_TRUE(InstallThreadSignalStack());
        installed = CurrentSignalStack();
        EXPECT_TRUE(InstallThreadSignalStack());
        again = CurrentSignalStack();
    }).join();
    pthread_key_delete(key);

    EXPECT_FALSE(installed.ss_flags & SS_DISABLE);
    EXPECT_GE(installed.ss_size, kThreadSignalStackSize);
    EXPECT_EQ(again.ss_sp, installed.ss_sp);
    EXPECT_EQ(g_stackAtThreadEnd, before.ss_sp);
}
