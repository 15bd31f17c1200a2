#include "kit/SKitClock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <map>

namespace {
class SQtClock : public QObject, public IKitClock {
public:
    SQtClock() { m_elapsed.start(); }
    std::int64_t NowMs() const override { return m_elapsed.elapsed(); }
    int StartTimer(int ms, std::function<void()> fire) override {
        int id = startTimer(std::max(1, ms));
        if (id)
            m_fire[id] = std::move(fire);
        return id;
    }
    void StopTimer(int id) override {
        if (m_fire.erase(id))
            killTimer(id);
    }

protected:
    void timerEvent(QTimerEvent* e) override {
        auto it = m_fire.find(e->timerId());
        if (it == m_fire.end())
            return;
        auto fire = it->second; // the timer may stop itself
        fire();
    }

private:
    QElapsedTimer m_elapsed;
    std::map<int, std::function<void()>> m_fire;
};

IKitClock*& Current() {
    static IKitClock* current = nullptr;
    return current;
}
} // namespace

IKitClock& KitClock() {
    // Made on first use on the UI thread and kept for the process: timers of
    // windows closed late at exit may still stop on it.
    static SQtClock* qtClock = new SQtClock;
    return Current() ? *Current() : *qtClock;
}

void SetKitClock(IKitClock* clock) {
    Current() = clock;
}
