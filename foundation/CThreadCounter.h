#pragma once
// Counts a pool's worker threads against its limit.
#include "foundation/CStateUtil.h"

#include <mutex>

class CThreadCounter {
public:
    enum : int { NO_RUNNING = 0x1, NO_ALIVE = 0x2 };

    explicit CThreadCounter(int max = 1) : m_max(max > 0 ? max : 1) {}

    // Takes a worker slot only while running < max.
    bool TryStartWorker();
    // Gives the slot back; NO_RUNNING / NO_ALIVE tell whether these counts hit 0.
    CStateUtil EndWorker();
    // A worker parked with its job: it stays alive but gives its slot back.
    CStateUtil Paused();
    // A parked worker runs again. Not limited: it takes over the slot of the
    // worker that woke it (which then leaves, see IsOverMax) or its job is
    // released only to stop.
    CStateUtil Resumed();

    bool IsMax() const;
    bool IsOverMax() const; // running > max
    int Running() const;
    int Alive() const;
    int Idle() const; // alive minus running

private:
    // Adds to both counts; the result as EndWorker's.
    CStateUtil Change(int alive, int running);

    mutable std::mutex m_mutex;
    int m_alive = 0;
    int m_running = 0;
    int m_max;
};
