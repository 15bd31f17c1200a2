#include "engine/codec/CTaskEncodeAudio.h"

#include "engine/codec/CAudioFormat.h"
#include "foundation/ProgramFolders.h"

#include <memory>

CTaskEncodeAudio::CTaskEncodeAudio(HWND window, CMediaInfo info, std::wstring workingPath,
                                   std::wstring outputPath, int formatId, int quality,
                                   std::shared_ptr<const CWorkingFiles> files)
    : CCodecTask(window), m_quality(quality), m_info(std::move(info)),
      m_outputPath(std::move(outputPath)), m_workingPath(std::move(workingPath)),
      m_formatId(formatId), m_files(std::move(files)) {}

namespace {

// The export dialog passes 64 x level for the formats that take a level.
constexpr int kDialogLevelStep = 64;

} // namespace

bool CTaskEncodeAudio::Run() {
    auto record = std::make_unique<CStateMessage>();
    const bool levels = m_formatId == kOggFormatId || m_formatId == kFlacFormatId;
    const int quality = levels ? m_quality / kDialogLevelStep : m_quality;
    const SStringW folder = GetDirectoryPart(m_outputPath);
    if (!folder.empty())
        CreateFolderTree(folder);
    // The output is renamed into place only when complete, so a failed or
    // stopped export leaves any earlier file of that name as it was.
    if (m_codec.ExportRawPcm(m_info, m_workingPath, m_outputPath, quality) == 0) {
        record->status = Cancelled() ? STATE_CANCELLED : STATE_EXPORT_FAILED;
        record->message = Cancelled() ? std::wstring(L"Export failed!") : m_codec.LastError();
    }
    m_files.reset(); // read: a document closed meanwhile frees its space now
    Post(std::move(record));
    return false;
}

void CTaskEncodeAudio::OnRunFailed(const std::wstring& reason) {
    ITask::OnRunFailed(reason);
    m_files.reset();
    auto record = std::make_unique<CStateMessage>();
    record->status = STATE_EXPORT_FAILED;
    record->message = reason;
    Post(std::move(record));
}

void CTaskEncodeAudio::Post(std::unique_ptr<CStateMessage> record) {
    record->path = m_outputPath;
    PostStateMessage(m_window, TASK_RESULT_ENCODE, record.release());
}
