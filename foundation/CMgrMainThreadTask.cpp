/*
 * Gives each owner's main-thread tasks an id and keeps them in the manager's pending map under its
 * lock, then asks the dispatcher to deliver the manager and task ids; the dispatcher later calls
 * Take and runs what comes back. A cancelled task moves to a set-aside map until its message
 * arrives or it is removed. Every item that is run or freed finishes its CMainThreadWait, so a
 * synchronous poster is released either way.
 */
#include "foundation/CMgrMainThreadTask.h"

#include "foundation/CMainThreadDispatcher.h"

#include <atomic>

namespace {

// Task and manager ids share one counter, so no two are alike; the first is 1.
std::atomic<int> g_nMainThreadTaskId{0};

// Pre-increment makes the first id 1, so 0 never names a task and Post can use it for failure.
int NextId() {
    return ++g_nMainThreadTaskId;
}

} // namespace

void CMainThreadWait::Finish(bool ran) {
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    m_finished = true;
    m_ran = ran;
    m_done.notify_all();
}

bool CMainThreadWait::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    return m_done.wait_until(lock, deadline, [&] { return m_finished; });
}

void CMainThreadWait::Wait() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished; });
}

bool CMainThreadWait::Ran() const {
    std::lock_guard lock(m_mutex);
    return m_ran;
}

int MainThreadTaskItem::Invoke() {
    int result = callable ? callable(a, b, c) : 0;
    if (wait)
        wait->Finish(true);
    return result;
}

// The destructor calls this too, so an item that was invoked calls Finish a second time; Finish
// ignores that call, and ran stays true.
void MainThreadTaskItem::Abandon() {
    if (wait)
        wait->Finish(false);
}

CMgrMainThreadTask::CMgrMainThreadTask() : m_id(NextId()) {
    // Registered only once m_id is set, so the dispatcher can key this manager by its id.
    CMainThreadDispatcher::Instance().Register(this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask() {
    // Unregistered before the maps are emptied, so the dispatcher stops looking this manager up by
    // id.
    CMainThreadDispatcher::Instance().Register(this, false);
    std::map<int, MainThreadTaskPtr> pending;
    std::map<int, MainThreadTaskPtr> setAside;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
        // Set-aside items are freed when setAside leaves scope, after the lock; Cancel already
        // released their waiters.
        setAside.swap(m_setAside);
    }
    // Run outside the lock, so a task that touches this manager cannot deadlock.
    for (auto& [id, item] : pending)
        item->Invoke();
}

int CMgrMainThreadTask::Post(std::shared_ptr<IMainThreadCallback> callback, int a, int b, int c,
                             bool sync) {
    MainThreadFunction function;
    if (callback)
        function = [callback](int x, int y, int z) { return callback->OnMainThread(x, y, z); };
    return Post(std::move(function), a, b, c, sync);
}

int CMgrMainThreadTask::Post(MainThreadFunction function, int a, int b, int c, bool sync) {
    auto item = std::make_unique<MainThreadTaskItem>();
    item->taskId = NextId();
    item->a = a;
    item->b = b;
    item->c = c;
    item->callable = std::move(function);
    if (sync)
        item->wait = std::make_shared<CMainThreadWait>();
    return Post(std::move(item));
}

int CMgrMainThreadTask::Post(MainThreadTaskPtr item) {
    int taskId = item->taskId;
    std::shared_ptr<CMainThreadWait> wait = item->wait;
    {
        std::lock_guard lock(m_mutex);
        // Stored before the dispatcher is asked, so a message that arrives at once finds the task
        // in m_pending.
        m_pending.emplace(taskId, std::move(item));
    }
    // A failed hand-over returns 0 but leaves the item in m_pending.
    return CMainThreadDispatcher::Instance().Post(m_id, taskId, wait) ? taskId : 0;
}

int CMgrMainThreadTask::Cancel(int taskId) {
    std::lock_guard lock(m_mutex);
    auto it = m_pending.find(taskId);
    if (it != m_pending.end()) {
        // Abandon releases a synchronous poster at once, while the message is still on its way;
        // the item is kept so Take can free it when that message arrives.
        it->second->Abandon();
        m_setAside.emplace(taskId, std::move(it->second));
        m_pending.erase(it);
    }
    return 0;
}

int CMgrMainThreadTask::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_pending.size());
}

bool CMgrMainThreadTask::IsPending(int taskId) const {
    std::lock_guard lock(m_mutex);
    return m_pending.count(taskId) != 0;
}

bool CMgrMainThreadTask::Remove(int taskId) {
    std::lock_guard lock(m_mutex);
    m_pending.erase(taskId);
    m_setAside.erase(taskId);
    return true;
}

bool CMgrMainThreadTask::DiscardAll() {
    std::lock_guard lock(m_mutex);
    m_pending.clear();
    m_setAside.clear();
    return true;
}

MainThreadTaskPtr CMgrMainThreadTask::Take(int taskId) {
    std::lock_guard lock(m_mutex);
    // A cancelled item with this id is freed here; it is no longer in m_pending, so null follows.
    m_setAside.erase(taskId);
    auto it = m_pending.find(taskId);
    if (it == m_pending.end())
        return nullptr;
    MainThreadTaskPtr item = std::move(it->second);
    m_pending.erase(it);
    return item;
}
