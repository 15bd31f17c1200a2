/*
 * Keeps a process-wide map from ids to shared TargetEntry records. A post or send finds an entry
 * under the registry lock, queues on it under the entry's own lock and calls WakeUp; the owner
 * thread's PumpMessages then pops and handles the messages one at a time. A cross-thread send also
 * queues a SendState and blocks on it until the pump or unregistration finishes it. Unregistering
 * removes the id, marks the entry dead and drops whatever is queued.
 */
#include "platform/messages/Messages.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// Shared by a blocked sender and whoever delivers or drops its message; finished guards the wait
// against spurious wake-ups.
struct SendState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;

    void Finish(LRESULT value) {
        std::lock_guard lock(mutex);
        result = value;
        finished = true;
        done.notify_all();
    }
};

struct QueuedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    MessageDisposer dispose;
    std::shared_ptr<SendState> send;
};

// Held by shared_ptr so callers that found an entry can keep using it after it is unregistered;
// alive then stops Enqueue and PumpMessages.
struct TargetEntry {
    IMessageTarget* target;
    std::thread::id owner;
    std::mutex mutex;
    bool alive = true;
    std::deque<QueuedMessage> queue;
};

std::mutex g_registryMutex;
std::unordered_map<HWND, std::shared_ptr<TargetEntry>> g_registry;
std::atomic<HWND> g_nextId{0x1000};

std::shared_ptr<TargetEntry> FindEntry(HWND hwnd) {
    std::lock_guard lock(g_registryMutex);
    auto it = g_registry.find(hwnd);
    return it == g_registry.end() ? nullptr : it->second;
}

// Queues a message and wakes the owner; false when the target is gone.
bool Enqueue(TargetEntry& entry, QueuedMessage item) {
    std::lock_guard lock(entry.mutex);
    if (!entry.alive)
        return false;
    entry.queue.push_back(std::move(item));
    // WakeUp runs with the entry lock held, which is why it must not block.
    entry.target->WakeUp();
    return true;
}

void Drop(QueuedMessage& item) {
    // A dropped send releases its waiter with 0, and a dropped post hands its payload to the
    // disposer when one was given.
    if (item.send)
        item.send->Finish(0);
    else if (item.dispose)
        item.dispose(item.msg, item.wParam, item.lParam);
}

} // namespace

HWND RegisterMessageTarget(IMessageTarget* target) {
    auto entry = std::make_shared<TargetEntry>();
    entry->target = target;
    entry->owner = std::this_thread::get_id();
    // The atomic increment gives concurrent registrations distinct, non-zero ids before the
    // registry lock is taken.
    HWND id = ++g_nextId;
    std::lock_guard lock(g_registryMutex);
    g_registry.emplace(id, std::move(entry));
    return id;
}

void UnregisterMessageTarget(HWND hwnd) {
    std::shared_ptr<TargetEntry> entry;
    {
        std::lock_guard lock(g_registryMutex);
        auto it = g_registry.find(hwnd);
        if (it == g_registry.end())
            return;
        entry = std::move(it->second);
        g_registry.erase(it);
    }
    // Pending items are swapped out under the lock but dropped after it is released, so Finish and
    // disposers run without the entry lock.
    std::deque<QueuedMessage> pending;
    {
        std::lock_guard lock(entry->mutex);
        entry->alive = false;
        pending.swap(entry->queue);
    }
    for (auto& item : pending)
        Drop(item);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, MessageDisposer dispose) {
    auto entry = FindEntry(hwnd);
    return entry && Enqueue(*entry, {msg, wParam, lParam, dispose, nullptr});
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto entry = FindEntry(hwnd);
    if (!entry)
        return 0;
    // On the owner thread, queuing and waiting would hang because nothing would pump, so the
    // handler runs directly.
    if (entry->owner == std::this_thread::get_id())
        return entry->target->HandleMessage(msg, wParam, lParam);
    auto send = std::make_shared<SendState>();
    if (!Enqueue(*entry, {msg, wParam, lParam, nullptr, send}))
        return 0;
    // If Finish already ran, the predicate sees finished and the wait returns at once.
    std::unique_lock lock(send->mutex);
    send->done.wait(lock, [&] { return send->finished; });
    return send->result;
}

bool IsWindow(HWND hwnd) {
    return hwnd != 0 && FindEntry(hwnd) != nullptr;
}

int PumpMessages(HWND hwnd) {
    auto entry = FindEntry(hwnd);
    if (!entry)
        return 0;
    int handled = 0;
    for (;;) {
        QueuedMessage item;
        {
            std::lock_guard lock(entry->mutex);
            // Also stops when the target is unregistered mid-pump.
            if (!entry->alive || entry->queue.empty())
                return handled;
            item = std::move(entry->queue.front());
            entry->queue.pop_front();
        }
        // The handler runs outside the entry lock, so it can post to this same target; those
        // messages are handled later in this loop.
        LRESULT result = entry->target->HandleMessage(item.msg, item.wParam, item.lParam);
        if (item.send)
            item.send->Finish(result);
        ++handled;
    }
}
