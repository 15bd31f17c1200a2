/*
 * Forwards each wake-up, then counts it, and asks the pool to pause the named job exactly when the
 * count reaches the configured post.
 */
#include "PausingWindow.h"

#include <utility>

CPausingWindow::CPausingWindow(CTaskPool& pool, std::wstring jobName, int pauseAtPost)
    : m_pool(pool), m_jobName(std::move(jobName)), m_pauseAtPost(pauseAtPost) {}

void CPausingWindow::WakeUp() {
    CRecordingTarget::WakeUp();
    if (++posts == m_pauseAtPost)
        m_pool.PauseTask(m_jobName);
}
