#pragma once
// The import job: decodes the source into a new working file on the main pool
// and posts UM_PROGRESS and one UM_TASK_RESULT (kind 9) to the main window.
#include "engine/codec/CCodecTask.h"

#include <memory>
#include <string>

class CTaskDecodeAudio : public CCodecTask {
public:
    CTaskDecodeAudio(HWND window, std::wstring sourcePath, std::wstring workingPath, int viewWidth);

    // A failed import's record says why in its message when it can tell: the
    // temp folder's volume ran full, or the job broke off on an error.
    bool Run() override;
    void OnRunFailed(const std::wstring& reason) override;

private:
    void Post(std::unique_ptr<CStateMessage> record);

    std::wstring m_workingPath;
    std::wstring m_sourcePath;
    int m_viewWidth;
};
