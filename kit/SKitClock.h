#pragma once
// The kit's time: a steady millisecond clock and the repeating timers of host
// windows. Qt's unless a test puts its own in place, so timers and throttles
// can be driven without waiting on the wall clock.
#include <cstdint>
#include <functional>

class IKitClock {
public:
    virtual ~IKitClock() = default;
    virtual std::int64_t NowMs() const = 0;
    // A repeating timer firing every ms (at least 1) on the UI thread; its id,
    // 0 when it could not start.
    virtual int StartTimer(int ms, std::function<void()> fire) = 0;
    // An unknown or stopped id does nothing; a timer may stop itself while firing.
    virtual void StopTimer(int id) = 0;
};

// The clock in use.
IKitClock& KitClock();
// Not owned; null puts Qt's clock back. A timer stays on the clock it started on.
void SetKitClock(IKitClock* clock);
