#include "engine/codec/CTaskDecodeAudio.h"

#include "engine/actions/ActionFile.h"
#include "foundation/ProgramFolders.h"

CTaskDecodeAudio::CTaskDecodeAudio(HWND window, std::wstring sourcePath, std::wstring workingPath,
                                   int viewWidth)
    : CCodecTask(window), m_workingPath(std::move(workingPath)),
      m_sourcePath(std::move(sourcePath)), m_viewWidth(viewWidth) {}

bool CTaskDecodeAudio::Run() {
    auto* record = new CStateMessage();
    CMediaInfo info = m_codec.DecodeToRawPcm(m_sourcePath, m_workingPath, true);
    if (Cancelled()) {
        record->status = STATE_CANCELLED;
        record->message =
            L"Failed to read the file, please contact customer service if you need help";
    } else if (!info.decoded) {
        record->status = STATE_DECODE_FAILED;
    }
    if (record->status == STATE_DONE) {
        record->doc.OpenPcm(m_workingPath, info.sampleRate, info.channels);
        record->doc.BuildBlocks(true, static_cast<float>(m_viewWidth));
        record->path = m_workingPath;
    } else {
        RemoveFile(m_workingPath);
    }
    record->mediaInfo = info;
    record->mediaInfo.sourcePath = m_sourcePath;
    record->mediaInfo.fileName = GetFileNameNoExt(m_sourcePath);
    PostStateMessage(m_window, TASK_RESULT_DECODE, record);
    return false;
}
