#include "engine/actions/CTaskEffect.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CActionHistory.h"
#include "engine/actions/CStateMessage.h"

#include <memory>

CTaskEffect::CTaskEffect(HWND window, int viewWidth, std::shared_ptr<IAction> action,
                         CActionHistory* history)
    : m_window(window), m_viewWidth(viewWidth), m_action(std::move(action)), m_history(history) {}

bool CTaskEffect::Run() {
    m_action->Do();
    bool hasResult = PathExists(m_action->resultPath);
    CWaveFile& result = m_action->after.File();
    if (hasResult && result.GetPath() != m_action->resultPath) {
        // A result the after state does not show would be nobody's to remove:
        // it goes now, and the edit counts as failed.
        m_action->Fail();
        hasResult = false;
    }
    // The step, its records and the documents showing it keep the result.
    if (hasResult)
        result.TakeOwnership();
    if (!IsWindow(m_window)) {
        // Nobody will install or undo it: do not leave it in the temp folder.
        m_action->Discard();
        return false;
    }
    if (!hasResult) {
        PostStateMessage(m_window, TASK_RESULT_EDIT, nullptr);
        return false;
    }
    auto record = std::make_unique<CStateMessage>();
    record->doc = m_action->after;
    record->status = m_cancelled.load() ? STATE_CANCELLED : STATE_DONE;
    record->doc.BuildBlocks(true, static_cast<float>(m_viewWidth));
    record->path = record->doc.File().GetPath();
    if (m_history)
        m_history->Push(m_action);
    PostStateMessage(m_window, TASK_RESULT_EDIT, record.release());
    return false;
}

void CTaskEffect::OnRunFailed(const std::wstring& reason) {
    ITask::OnRunFailed(reason);
    m_action->Fail(reason);
    if (IsWindow(m_window))
        PostStateMessage(m_window, TASK_RESULT_EDIT, nullptr);
}

void CTaskEffect::Stop() {
    m_cancelled.exchange(true);
    m_action->Cancel();
}
