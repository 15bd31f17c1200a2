/*
 * Keeps the undo list as a vector of actions with an index to the current step, where -1 means the
 * file as imported. Steps above the index are redo steps, and pushing a new action discards them.
 * Every public method takes the mutex; DiscardAbove and UpdateCurrentPath rely on it being held.
 * The current path follows the index: the current step's result file, or the imported working file
 * at -1. Tasks are either run at once or queued on the inherited pool.
 */
#include "engine/actions/CActionHistory.h"

#include "engine/document/CFileRemover.h"
#include "foundation/DiskSpace.h"

#include <atomic>

namespace {
// Shared by every history, so task names stay distinct across instances.
std::atomic<int> g_taskNumber{0};
} // namespace

CActionHistory::CActionHistory() {
    // Made first, the remover outlives every history, one with static storage too.
    CFileRemover::Instance();
}

CActionHistory::~CActionHistory() {
    // A job still running pushes onto this history: end it before the list goes.
    StopAll(true);
    Clear();
}

void CActionHistory::SubmitTask(bool runNow, std::shared_ptr<ITask> task) {
    // A number is taken even for a task run at once, so the names of queued tasks can skip
    // numbers.
    const std::wstring name = std::to_wstring(g_taskNumber.fetch_add(1));
    if (runNow)
        task->RunGuarded();
    else
        AddTask(name, std::move(task));
}

// Example: three steps, with index 0 after two undos. Steps 1 and 2 are discarded, the new action
// becomes step 1 and the index becomes 1.
void CActionHistory::Push(std::shared_ptr<IAction> action) {
    std::lock_guard lock(m_mutex);
    DiscardAbove(m_index);
    m_steps.push_back(std::move(action));
    m_index = static_cast<int>(m_steps.size()) - 1;
    UpdateCurrentPath();
}

void CActionHistory::TruncateRedo() {
    std::lock_guard lock(m_mutex);
    if (m_steps.empty())
        return;
    DiscardAbove(m_index);
    UpdateCurrentPath();
}

// Undoing the first step restores the imported state however far the index is; the later steps are
// then discarded without their own undo.
void CActionHistory::Reset() {
    std::lock_guard lock(m_mutex);
    if (!m_steps.empty())
        m_steps.front()->Undo();
    DiscardAbove(-1);
    m_index = -1;
    UpdateCurrentPath();
}

// At index 0 this undoes the first step and leaves -1, the imported file.
bool CActionHistory::Undo() {
    std::lock_guard lock(m_mutex);
    if (m_index < 0 || m_steps.empty())
        return false;
    m_steps[m_index]->Undo();
    --m_index;
    UpdateCurrentPath();
    return true;
}

bool CActionHistory::Redo() {
    std::lock_guard lock(m_mutex);
    if (m_index + 1 >= static_cast<int>(m_steps.size()))
        return false;
    // The index moves first because it points at the last applied step, and the step to redo is
    // the one above it.
    ++m_index;
    m_steps[m_index]->Redo();
    UpdateCurrentPath();
    return true;
}

void CActionHistory::Clear() {
    std::lock_guard lock(m_mutex);
    DiscardAbove(-1);
    m_index = -1;
    m_currentPath.clear();
    m_imported = CMediaInfo();
}

bool CActionHistory::CanUndo() const {
    std::lock_guard lock(m_mutex);
    return m_index >= 0;
}

bool CActionHistory::CanRedo() const {
    std::lock_guard lock(m_mutex);
    return m_index + 1 < static_cast<int>(m_steps.size());
}

int CActionHistory::GetIndex() const {
    std::lock_guard lock(m_mutex);
    return m_index;
}

int CActionHistory::GetCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_steps.size());
}

void CActionHistory::SetImportedFile(const CMediaInfo& info) {
    std::lock_guard lock(m_mutex);
    m_imported = info;
}

CMediaInfo CActionHistory::GetImportedFile() const {
    std::lock_guard lock(m_mutex);
    return m_imported;
}

std::wstring CActionHistory::GetCurrentPath() const {
    std::lock_guard lock(m_mutex);
    return m_currentPath;
}

void CActionHistory::SetCurrentPath(const std::wstring& path) {
    std::lock_guard lock(m_mutex);
    m_currentPath = path;
}

void CActionHistory::DiscardAbove(int index) {
    // Discards from the back, so later steps go before earlier ones; -1 empties the list. m_index
    // is left to the caller.
    while (static_cast<int>(m_steps.size()) > index + 1) {
        m_steps.back()->Discard();
        m_steps.pop_back();
    }
}

void CActionHistory::UpdateCurrentPath() {
    // Needs m_index to be -1 or inside m_steps; callers set the index before calling.
    m_currentPath = m_index >= 0 ? m_steps[m_index]->resultPath : m_imported.workingPath;
}

// True unless the free GiB reported for the system volume is below 1.0.
bool HasSystemDiskSpace() {
    return !IsFreeSpaceBelow(GetSystemVolumeFreeGiB(), 1.0);
}
