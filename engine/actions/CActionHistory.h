#pragma once
// The main window's job pool together with the undo/redo list of actions.
#include "engine/actions/IAction.h"
#include "engine/codec/CMediaInfo.h"
#include "foundation/CTaskPool.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CActionHistory : public CTaskPool {
public:
    CActionHistory();
    // Stops and joins a running job first, then discards every step's result file.
    ~CActionHistory();

    // Names the task from a process-wide counter ("0", "1", ...); runs it at once
    // on the calling thread when runNow is set, else queues it on the pool.
    void SubmitTask(bool runNow, std::shared_ptr<ITask> task);

    // Appends the action as the current step.
    void Push(std::shared_ptr<IAction> action);
    // Removes (and discards) every step above the current one.
    void TruncateRedo();
    // Back to the file as imported: posts its state, discards every step.
    void Reset();
    // Posts the current step's before state and steps back; false at the import.
    bool Undo();
    // Steps forward and posts that step's after state; false at the last step.
    bool Redo();
    // Discards every step and forgets the imported file.
    void Clear();

    bool CanUndo() const;
    bool CanRedo() const;
    int GetIndex() const;
    int GetCount() const;

    void SetImportedFile(const CMediaInfo& info);
    CMediaInfo GetImportedFile() const;
    std::wstring GetCurrentPath() const;
    void SetCurrentPath(const std::wstring& path);

private:
    // Both under m_mutex.
    void DiscardAbove(int index);
    void UpdateCurrentPath();

    mutable std::mutex m_mutex;
    int m_index = -1;
    std::vector<std::shared_ptr<IAction>> m_steps;
    CMediaInfo m_imported;
    std::wstring m_currentPath;
};

// True when the volume of the temp folder has at least 1.0 GiB free.
bool HasSystemDiskSpace();
