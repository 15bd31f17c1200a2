#include "engine/codec/CTaskEncodeAudio.h"

#include "foundation/ProgramFolders.h"

CTaskEncodeAudio::CTaskEncodeAudio(HWND window, CMediaInfo info, std::wstring workingPath,
                                   std::wstring outputPath, int formatId, int quality)
    : CCodecTask(window), m_quality(quality), m_info(std::move(info)),
      m_outputPath(std::move(outputPath)), m_workingPath(std::move(workingPath)),
      m_formatId(formatId) {}

bool CTaskEncodeAudio::Run() {
    auto* record = new CStateMessage();
    const bool levels = m_formatId == 2 || m_formatId == 3;
    const int quality = levels ? m_quality / 64 : m_quality;
    const SStringW folder = GetDirectoryPart(m_outputPath);
    if (!folder.empty())
        CreateFolderTree(folder);
    // The output is renamed into place only when complete, so a failed or
    // stopped export leaves any earlier file of that name as it was.
    if (m_codec.ExportRawPcm(m_info, m_workingPath, m_outputPath, quality) == 0) {
        record->status = Cancelled() ? STATE_CANCELLED : STATE_EXPORT_FAILED;
        if (Cancelled())
            record->message = L"Export failed!";
    }
    record->path = m_outputPath;
    PostStateMessage(m_window, TASK_RESULT_ENCODE, record);
    return false;
}
