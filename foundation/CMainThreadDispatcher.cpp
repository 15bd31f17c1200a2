#include "foundation/CMainThreadDispatcher.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

} // namespace

CMainThreadDispatcher& CMainThreadDispatcher::Instance() {
    // Never destroyed, so managers that outlive static destruction still find it.
    static auto* instance = new CMainThreadDispatcher;
    return *instance;
}

void CMainThreadDispatcher::SetHostWindow(HWND window) {
    std::lock_guard lock(m_mutex);
    m_host = window;
}

HWND CMainThreadDispatcher::GetHostWindow() const {
    std::lock_guard lock(m_mutex);
    return m_host;
}

void CMainThreadDispatcher::Register(CMgrMainThreadTask* manager, bool add) {
    std::lock_guard lock(m_mutex);
    if (add) {
        m_managers[manager->Id()] = manager;
    } else {
        m_managers.erase(manager->Id());
        m_pending.erase(manager->Id());
    }
}

bool CMainThreadDispatcher::Post(int managerId, int taskId,
                                 const std::shared_ptr<CMainThreadWait>& wait) {
    if (wait) {
        if (std::this_thread::get_id() == m_thread)
            return RunTask(managerId, taskId);
        return WaitForRun(managerId, taskId, *wait);
    }
    if (PostToHost(managerId, taskId))
        return true;
    // Kept for FlushPending; also when the host window has gone away meanwhile.
    std::lock_guard lock(m_mutex);
    m_pending[managerId].push_back(taskId);
    return true;
}

void CMainThreadDispatcher::FlushPending() {
    std::map<int, std::vector<int>> pending;
    {
        std::lock_guard lock(m_mutex);
        if (!m_host)
            return;
        pending.swap(m_pending);
    }
    for (const auto& [managerId, taskIds] : pending)
        for (int taskId : taskIds)
            Post(managerId, taskId, nullptr);
}

bool CMainThreadDispatcher::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_MAIN_THREAD_TASK || window != GetHostWindow())
        return false;
    RunTask(static_cast<int>(wParam), static_cast<int>(lParam));
    return true;
}

MainThreadTaskPtr CMainThreadDispatcher::Take(int managerId, int taskId) {
    // The registry lock is held while the manager's own lock is taken, so the
    // manager cannot be destroyed in between.
    std::lock_guard lock(m_mutex);
    auto it = m_managers.find(managerId);
    return it == m_managers.end() ? nullptr : it->second->Take(taskId);
}

bool CMainThreadDispatcher::RunTask(int managerId, int taskId) {
    MainThreadTaskPtr item = Take(managerId, taskId);
    if (!item)
        return false;
    item->Invoke();
    return true;
}

HWND CMainThreadDispatcher::PostToHost(int managerId, int taskId) {
    HWND host = GetHostWindow();
    return host && PostMessage(host, UM_MAIN_THREAD_TASK, managerId, taskId) ? host : 0;
}

bool CMainThreadDispatcher::WaitForRun(int managerId, int taskId, CMainThreadWait& wait) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_syncTimeoutMs);
    for (HWND posted = 0;;) {
        if (!posted)
            posted = PostToHost(managerId, taskId); // until a host window is set
        else if (!IsWindow(posted))
            break;
        auto now = std::chrono::steady_clock::now();
        if (wait.WaitUntil(std::min(now + kPollInterval, deadline)))
            return wait.Ran();
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    // Withdraw the task; when the UI thread has already taken it, it is running
    // there now and finishes.
    Take(managerId, taskId);
    wait.Wait();
    return wait.Ran();
}
