#pragma once
// A kit clock that moves only when a test advances it; in place while it lives.
#include "kit/SKitClock.h"

#include <map>

class ManualClock : public IKitClock {
public:
    ManualClock() { SetKitClock(this); }
    ~ManualClock() override { SetKitClock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::int64_t NowMs() const override { return m_now; }
    int StartTimer(int ms, std::function<void()> fire) override;
    void StopTimer(int id) override { m_timers.erase(id); }
    // Moves time on by ms; each timer fires at every due time on the way, earliest first.
    void Advance(std::int64_t ms);
    int RunningTimers() const { return int(m_timers.size()); }

private:
    struct Timer {
        std::int64_t period;
        std::int64_t due;
        std::function<void()> fire;
    };
    std::int64_t m_now = 1000;
    int m_nextId = 0;
    std::map<int, Timer> m_timers;
};
