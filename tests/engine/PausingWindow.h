#pragma once
// A job's window that pauses the job in mid-run.
#include "foundation/CTaskPool.h"
#include "platform/messages/RecordingTarget.h"

#include <atomic>
#include <string>

// At the job's nth post it asks the pool, from the job's own thread, to pause
// the job: so the pause always lands mid-run, and the job parks before it
// posts again.
class CPausingWindow : public CRecordingTarget {
public:
    CPausingWindow(CTaskPool& pool, std::wstring jobName, int pauseAtPost);
    void WakeUp() override;
    std::atomic<int> posts{0};

private:
    CTaskPool& m_pool;
    const std::wstring m_jobName;
    const int m_pauseAtPost;
};
