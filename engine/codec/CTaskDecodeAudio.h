#pragma once
// The import job: decodes the source into a new working file on the main pool
// and posts UM_PROGRESS and one UM_TASK_RESULT (kind 9) to the main window.
#include "engine/codec/CCodecTask.h"

#include <string>

class CTaskDecodeAudio : public CCodecTask {
public:
    CTaskDecodeAudio(HWND window, std::wstring sourcePath, std::wstring workingPath, int viewWidth);

    bool Run() override;

private:
    std::wstring m_workingPath;
    std::wstring m_sourcePath;
    int m_viewWidth;
};
