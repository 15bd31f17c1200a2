/*
 * Tests a bit-set holder and a counter that hands out running slots for workers up to a limit.
 * EndWorker, Paused and Resumed each return a CStateUtil. Its NO_RUNNING and NO_ALIVE bits are
 * expected once no worker runs or none is alive. The tests read those bits and Alive, Idle, IsMax
 * and IsOverMax after each step.
 */
#include "foundation/CThreadCounter.h"
#include "foundation/CStateUtil.h"

#include <gtest/gtest.h>

TEST(CStateUtil, BitOperations) {
    CStateUtil s;
    EXPECT_EQ(s.GetState(), 0);
    s.AddState(0x5);
    EXPECT_TRUE(s.HasState(0x5));
    EXPECT_FALSE(s.HasState(0x3));
    // Removing bit 0x1 from 0x5 clears only that bit, leaving 0x4.
    s.RemoveState(0x1);
    EXPECT_EQ(s.GetState(), 0x4);
    // The copy is separate: setting it to 0x2 leaves the original at 0x4.
    CStateUtil copy = s;
    copy.SetState(0x2);
    EXPECT_EQ(s.GetState(), 0x4);
    EXPECT_EQ(copy.GetState(), 0x2);
}

TEST(CThreadCounter, SlotsAreTakenOnlyBelowTheLimit) {
    CThreadCounter counter(2);
    EXPECT_TRUE(counter.TryStartWorker());
    EXPECT_TRUE(counter.TryStartWorker());
    EXPECT_FALSE(counter.TryStartWorker());
    EXPECT_TRUE(counter.IsMax());
    EXPECT_EQ(counter.Alive(), 2);
    CStateUtil first = counter.EndWorker();
    EXPECT_EQ(first.GetState(), 0);
    CStateUtil last = counter.EndWorker();
    EXPECT_TRUE(last.HasState(CThreadCounter::NO_RUNNING | CThreadCounter::NO_ALIVE));
    CThreadCounter defaulted(0); // a limit of 0 or less means 1
    EXPECT_TRUE(defaulted.TryStartWorker());
    EXPECT_FALSE(defaulted.TryStartWorker());
}

TEST(CThreadCounter, ParkedWorkersStayAliveAndAResumeMayPassTheLimit) {
    CThreadCounter counter(1);
    ASSERT_TRUE(counter.TryStartWorker());
    CStateUtil parked = counter.Paused();
    EXPECT_EQ(parked.GetState(), CThreadCounter::NO_RUNNING);
    EXPECT_EQ(counter.Idle(), 1);
    // A paused worker stays alive but gives up its running slot, so a second worker can start
    // under a limit of 1.
    EXPECT_TRUE(counter.TryStartWorker()); // the slot is free again
    // Resuming the parked worker makes two running against a limit of one. This is allowed and
    // reported as over the limit.
    EXPECT_EQ(counter.Resumed().GetState(), 0);
    EXPECT_TRUE(counter.IsOverMax());
    // Ending one worker brings the running count back to 1, exactly the limit.
    counter.EndWorker();
    EXPECT_FALSE(counter.IsOverMax());
    EXPECT_TRUE(counter.IsMax());
    EXPECT_EQ(counter.Alive(), 1);
}
