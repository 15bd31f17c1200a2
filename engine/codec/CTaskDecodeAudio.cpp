#include "engine/codec/CTaskDecodeAudio.h"

#include "engine/actions/ActionFile.h"
#include "foundation/ProgramFolders.h"

#include <memory>

namespace {

// A decode that stops with less than this free beside its working file ran
// out of room: a write of the decoder's buffer takes the rest of the volume.
constexpr std::uint64_t kNearlyFullBytes = 1 << 20;

} // namespace

CTaskDecodeAudio::CTaskDecodeAudio(HWND window, std::wstring sourcePath, std::wstring workingPath,
                                   int viewWidth)
    : CCodecTask(window), m_workingPath(std::move(workingPath)),
      m_sourcePath(std::move(sourcePath)), m_viewWidth(viewWidth) {}

bool CTaskDecodeAudio::Run() {
    auto record = std::make_unique<CStateMessage>();
    CMediaInfo info = m_codec.DecodeToRawPcm(m_sourcePath, m_workingPath, true);
    if (Cancelled()) {
        record->status = STATE_CANCELLED;
        record->message =
            L"Failed to read the file, please contact customer service if you need help";
    } else if (!info.decoded) {
        record->status = STATE_DECODE_FAILED;
        // Asked while the partial working file still fills the volume.
        const bool noRoom =
            PathExists(m_workingPath) && IsRoomBelow(m_workingPath, kNearlyFullBytes);
        record->message = noRoom ? std::wstring(kWorkingNoRoom) : m_codec.LastError();
    }
    if (record->status == STATE_DONE) {
        record->doc.OpenPcm(m_workingPath, info.sampleRate, info.channels);
        // Whoever takes the record keeps the working file; nobody taking it
        // leaves none behind.
        record->doc.File().TakeOwnership();
        record->doc.BuildBlocks(true, static_cast<float>(m_viewWidth));
        record->path = m_workingPath;
    } else {
        RemoveFile(m_workingPath);
    }
    record->mediaInfo = info;
    Post(std::move(record));
    return false;
}

void CTaskDecodeAudio::OnRunFailed(const std::wstring& reason) {
    ITask::OnRunFailed(reason);
    RemoveFile(m_workingPath);
    auto record = std::make_unique<CStateMessage>();
    record->status = STATE_DECODE_FAILED;
    record->message = reason;
    Post(std::move(record));
}

void CTaskDecodeAudio::Post(std::unique_ptr<CStateMessage> record) {
    record->mediaInfo.sourcePath = m_sourcePath;
    record->mediaInfo.fileName = GetFileNameNoExt(m_sourcePath);
    PostStateMessage(m_window, TASK_RESULT_DECODE, record.release());
}
