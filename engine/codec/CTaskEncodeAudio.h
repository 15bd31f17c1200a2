#pragma once
// The export job: encodes the working file into the output file on the main
// pool and posts UM_PROGRESS and one UM_TASK_RESULT (kind 10) to the main window;
// a failed export's record says why in its message.
#include "engine/codec/CCodecTask.h"
#include "engine/document/CWorkingFiles.h"

#include <memory>
#include <string>

class CTaskEncodeAudio : public CCodecTask {
public:
    // quality: kbit/s, or 64 x level for ogg (format id 2) and flac (3).
    // files, the document's hold on the working file, keeps it on disk until
    // the job has read it, even when the document lets go meanwhile.
    CTaskEncodeAudio(HWND window, CMediaInfo info, std::wstring workingPath,
                     std::wstring outputPath, int formatId, int quality,
                     std::shared_ptr<const CWorkingFiles> files = {});

    bool Run() override;
    // The output is left as it was (the encoder writes beside it).
    void OnRunFailed(const std::wstring& reason) override;

private:
    void Post(std::unique_ptr<CStateMessage> record);

    int m_quality;
    CMediaInfo m_info;
    std::wstring m_outputPath;
    std::wstring m_workingPath;
    int m_formatId;
    std::shared_ptr<const CWorkingFiles> m_files;
};
