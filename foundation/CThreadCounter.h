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

    bool IsMax() const;
    int Running() const;
    int Alive() const;
    int Idle() const; // alive minus running

private:
    mutable std::mutex m_mutex;
    int m_alive = 0;
    int m_running = 0;
    int m_max;
};
