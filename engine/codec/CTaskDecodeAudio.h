#pragma once
// The import job: decodes the source into a new working file on the main pool
// and posts UM_PROGRESS and one UM_TASK_RESULT (kind 9) to the main window.
#include "engine/codec/CAudioCodec.h"
#include "foundation/ITask.h"
#include "platform/messages/Messages.h"

#include <atomic>
#include <string>

class CTaskDecodeAudio : public ITask, public IProgressHandler {
public:
    CTaskDecodeAudio(HWND window, std::wstring sourcePath, std::wstring workingPath,
                     int viewWidth);

    bool Run() override;
    void Stop() override;
    bool OnDecodeProgress(const SStringW& path, uint64_t done, uint64_t total) override;
    bool OnEncodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }

private:
    std::wstring m_workingPath;
    std::wstring m_sourcePath;
    HWND m_window;
    int m_viewWidth;
    CAudioCodec m_codec;
    std::atomic<bool> m_notCancelled{true};
};
