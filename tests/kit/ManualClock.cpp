/*
 * A clock whose timers fire only inside Advance. Each due time is handled in order, and each
 * firing timer is rescheduled one period later.
 */
#include "ManualClock.h"

#include <algorithm>

int ManualClock::StartTimer(int ms, std::function<void()> fire) {
    // Periods below 1 ms become 1, so Advance always moves forward. Ids start at 1 and are never
    // reused.
    std::int64_t period = std::max(1, ms);
    m_timers[++m_nextId] = {period, m_now + period, std::move(fire)};
    return m_nextId;
}

void ManualClock::Advance(std::int64_t ms) {
    const std::int64_t end = m_now + ms;
    for (;;) {
        auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        if (next == m_timers.end() || next->second.due > end)
            break;
        m_now = next->second.due;
        next->second.due += next->second.period;
        // The copy keeps the callable alive even if fire erases its own map entry.
        auto fire = next->second.fire; // the timer may stop itself
        fire();
    }
    m_now = end;
}
