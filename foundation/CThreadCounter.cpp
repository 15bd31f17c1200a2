/*
 * Tracks alive and running worker counts under one mutex, against a limit. Starting checks running
 * against max, while ending, parking and resuming adjust the counts through Change and report
 * which counts reached zero.
 */
#include "foundation/CThreadCounter.h"

bool CThreadCounter::TryStartWorker() {
    std::lock_guard lock(m_mutex);
    if (m_running >= m_max)
        return false;
    ++m_alive;
    ++m_running;
    return true;
}

CStateUtil CThreadCounter::EndWorker() {
    return Change(-1, -1);
}

CStateUtil CThreadCounter::Paused() {
    return Change(0, -1);
}

CStateUtil CThreadCounter::Resumed() {
    return Change(0, +1);
}

CStateUtil CThreadCounter::Change(int alive, int running) {
    std::lock_guard lock(m_mutex);
    m_alive += alive;
    m_running += running;
    CStateUtil result;
    // The flags are set at zero or below. With one worker alive and running, Paused leaves running
    // 0 and alive 1, so only NO_RUNNING is set. EndWorker from the same counts sets both flags.
    if (m_running <= 0)
        result.AddState(NO_RUNNING);
    if (m_alive <= 0)
        result.AddState(NO_ALIVE);
    return result;
}

bool CThreadCounter::IsMax() const {
    std::lock_guard lock(m_mutex);
    return m_running >= m_max;
}

bool CThreadCounter::IsOverMax() const {
    std::lock_guard lock(m_mutex);
    return m_running > m_max;
}

int CThreadCounter::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

int CThreadCounter::Alive() const {
    std::lock_guard lock(m_mutex);
    return m_alive;
}

int CThreadCounter::Idle() const {
    std::lock_guard lock(m_mutex);
    return m_alive - m_running;
}
