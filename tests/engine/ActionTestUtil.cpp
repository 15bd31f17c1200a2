/*
 * Pumps the target, takes ownership of each UM_TASK_RESULT record from its lParam, then clears the
 * target.
 */
#include "ActionTestUtil.h"

std::vector<TaskResult> TakeResults(CRecordingTarget& target) {
    target.Pump();
    std::vector<TaskResult> results;
    for (const RecordedMessage& m : target.Messages(UM_TASK_RESULT))
        results.push_back(
            {m.wParam, std::unique_ptr<CStateMessage>(reinterpret_cast<CStateMessage*>(m.lParam))});
    target.Clear();
    return results;
}
