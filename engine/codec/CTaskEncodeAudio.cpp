#include "engine/codec/CTaskEncodeAudio.h"

#include "engine/codec/TaskReport.h"
#include "foundation/ProgramFolders.h"

CTaskEncodeAudio::CTaskEncodeAudio(HWND window, CMediaInfo info, std::wstring workingPath,
                                   std::wstring outputPath, int formatId, int quality)
    : m_quality(quality), m_info(std::move(info)), m_outputPath(std::move(outputPath)),
      m_workingPath(std::move(workingPath)), m_formatId(formatId), m_window(window) {}

bool CTaskEncodeAudio::Run() {
    auto* record = new CStateMessage();
    const bool levels = m_formatId == 2 || m_formatId == 3;
    const int quality = levels ? m_quality / 64 : m_quality;
    const SStringW folder = GetDirectoryPart(m_outputPath);
    if (!folder.empty())
        CreateFolderTree(folder);
    m_codec.SetProgressHandler(this);
    // The output is renamed into place only when complete, so a failed or
    // stopped export leaves any earlier file of that name as it was.
    if (m_codec.ExportRawPcm(m_info, m_workingPath, m_outputPath, quality) == 0) {
        record->status = m_notCancelled ? STATE_EXPORT_FAILED : STATE_CANCELLED;
        if (!m_notCancelled)
            record->message = L"Export failed!";
    }
    record->path = m_outputPath;
    PostTaskResult(m_window, TASK_RESULT_ENCODE, record);
    return false;
}

void CTaskEncodeAudio::Stop() {
    m_notCancelled.exchange(false);
    m_codec.Stop();
}

bool CTaskEncodeAudio::OnEncodeProgress(const SStringW&, uint64_t done, uint64_t total) {
    PostProgress(m_window, done, total);
    return true;
}
