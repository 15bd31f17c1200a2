#pragma once
// Runs one action and reports its result; pushes it onto the history when it
// left a result file.
#include "engine/actions/IAction.h"
#include "foundation/ITask.h"

#include <atomic>
#include <memory>

class CActionHistory;

class CTaskEffect : public ITask {
public:
    CTaskEffect(HWND window, int viewWidth, std::shared_ptr<IAction> action,
                CActionHistory* history);

    // Do, then UM_TASK_RESULT kind 0 with the after state (status -99999 when it
    // was cancelled) or with 0 when no result file exists; then the action's
    // ErrorText says why, for the window to show (it is set before the post).
    // A result file the after state is not opened on is removed at once and
    // counts as none.
    bool Run() override;
    void Stop() override;
    // An edit that threw failed: no result, the reason as the action's error text.
    void OnRunFailed(const std::wstring& reason) override;

    const std::shared_ptr<IAction>& Action() const { return m_action; }

private:
    HWND m_window;
    int m_viewWidth;
    std::shared_ptr<IAction> m_action;
    CActionHistory* m_history;
    std::atomic<bool> m_cancelled{false};
};
