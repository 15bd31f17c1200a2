/*
 * Tests CCriticalSection as a recursive lock owned by one thread: the holder can lock it again and
 * must unlock it as many times, while an unlock from another thread, or one unlock too many,
 * changes nothing. CAutoLock locks when it is made and releases when its scope ends, and a null
 * section is never locked. Whether the section is free is always checked from a new thread,
 * because the holder's own TryLock would succeed.
 */
#include "foundation/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Tries the lock from a new thread and releases it at once if taken, so the caller's state is
// unchanged.
bool FreeForAnotherThread(CCriticalSection& section) {
    bool entered = false;
    std::thread([&] {
        entered = section.TryLock();
        if (entered)
            section.Unlock();
    }).join();
    return entered;
}

} // namespace

TEST(CCriticalSection, HolderLocksAgainAndReleasesAsOften) {
    CCriticalSection section;
    section.Lock();
    // The holder locks again; two locks are now held, so one Unlock still leaves the section busy
    // for other threads.
    EXPECT_TRUE(section.TryLock());
    section.Unlock();
    EXPECT_FALSE(FreeForAnotherThread(section));
    section.Unlock();
    EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(CCriticalSection, UnlockFromAnotherThreadLeavesItHeld) {
    CCriticalSection section;
    section.Lock();
    std::thread([&] { section.Unlock(); }).join();
    EXPECT_TRUE(section.IsHeldByCurrentThread());
    EXPECT_FALSE(FreeForAnotherThread(section));
    section.Unlock();
    EXPECT_FALSE(section.IsHeldByCurrentThread());
    // A release too many is as harmless as one from a stranger.
    section.Unlock();
    EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(CAutoLock, WaitsForTheHolderAndReleasesAtScopeEnd) {
    CCriticalSection section;
    std::atomic<bool> entered{false};
    section.Lock();
    std::thread waiter([&] {
        CAutoLock guard(&section);
        entered = true;
    });
    // The 50 ms sleep gives the waiter time to reach the lock, so entered still being false shows
    // it is blocked; the check relies on timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    section.Unlock();
    waiter.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(CAutoLock, DestroyedOnAnotherThreadLeavesTheSectionToItsOwner) {
    CCriticalSection section;
    std::unique_ptr<CAutoLock> guard;
    std::atomic<bool> released{false};
    std::atomic<bool> guardMade{false};
    std::atomic<bool> guardGone{false};
    std::thread owner([&] {
        // The guard is made on the owner thread, so that thread owns the section.
        guard = std::make_unique<CAutoLock>(&section);
        guardMade = true;
        guardMade.notify_one();
        // Atomic wait and notify make each thread wait for the other's step in turn.
        guardGone.wait(false);
        EXPECT_TRUE(section.IsHeldByCurrentThread());
        section.Unlock();
        released = true;
    });
    guardMade.wait(false);
    EXPECT_TRUE(guard->IsLocked());
    // Destroying the guard on the main thread releases from a thread that does not own the
    // section, so it stays locked and TryLock fails until the owner unlocks.
    guard.reset();
    EXPECT_FALSE(section.TryLock());
    guardGone = true;
    guardGone.notify_one();
    owner.join();
    EXPECT_TRUE(released);
    EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(CAutoLock, NullSectionIsNeverLocked) {
    CAutoLock guard(nullptr);
    EXPECT_FALSE(guard.IsLocked());
}
