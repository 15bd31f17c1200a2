#pragma once
// Results of edit actions as the main window receives them.
#include "engine/actions/CStateMessage.h"
#include "platform/messages/RecordingTarget.h"

#include <memory>
#include <vector>

struct TaskResult {
    WPARAM kind;
    std::unique_ptr<CStateMessage> record;
};

// Pumps the target and takes ownership of every UM_TASK_RESULT record.
std::vector<TaskResult> TakeResults(CRecordingTarget& target);
