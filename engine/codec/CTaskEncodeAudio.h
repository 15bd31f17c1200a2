#pragma once
// The export job: encodes the working file into the output file on the main
// pool and posts UM_PROGRESS and one UM_TASK_RESULT (kind 10) to the main window.
#include "engine/codec/CAudioCodec.h"
#include "foundation/ITask.h"
#include "platform/messages/Messages.h"

#include <atomic>
#include <string>

class CTaskEncodeAudio : public ITask, public IProgressHandler {
public:
    // quality: kbit/s, or 64 x level for ogg (format id 2) and flac (3).
    CTaskEncodeAudio(HWND window, CMediaInfo info, std::wstring workingPath,
                     std::wstring outputPath, int formatId, int quality);

    bool Run() override;
    void Stop() override;
    bool OnDecodeProgress(const SStringW&, uint64_t, uint64_t) override { return true; }
    bool OnEncodeProgress(const SStringW& path, uint64_t done, uint64_t total) override;

private:
    int m_quality;
    CMediaInfo m_info;
    std::wstring m_outputPath;
    std::wstring m_workingPath;
    int m_formatId;
    HWND m_window;
    CAudioCodec m_codec;
    std::atomic<bool> m_notCancelled{true};
};
