#include "engine/actions/IAction.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CStateMessage.h"

int IAction::Cancel() {
    m_running.store(false);
    return 0;
}

int IAction::Undo() {
    return PostState(before, TASK_RESULT_UNDO);
}

int IAction::Redo() {
    return PostState(after, TASK_RESULT_REDO);
}

int IAction::Discard() {
    RemoveFile(resultPath);
    return 0;
}

void IAction::Abandon(const std::wstring& reason) {
    m_errorText = reason;
    Fail();
}

void IAction::ExplainFailure() {
    if (m_errorText.empty() && m_running.load() && IsRoomBelow(resultPath, FileSizeOf(sourcePath)))
        m_errorText = kWorkingNoRoom;
}

int IAction::PostState(const CWaveDoc& doc, int kind) {
    if (!IsWindow(window))
        return 0;
    auto* record = new CStateMessage;
    record->doc = doc;
    record->path = doc.File().GetPath();
    PostStateMessage(window, kind, record);
    return 0;
}

unsigned IAction::FrameBytes() const {
    return static_cast<unsigned>(before.File().GetChannels()) * 2;
}

void IAction::OpenResultAsAfter() {
    after = before;
    after.OpenPcm(resultPath, before.File().GetRate(), before.File().GetChannels());
}

std::uint64_t IAction::SourceFrames() const {
    return FrameBytes() ? FileSizeOf(sourcePath) / FrameBytes() : 0;
}

bool IAction::CheckSelectionInSource() {
    if (!HasValidSelection())
        return Refuse(L"No frames of the audio are selected.");
    if (!HasSource())
        return false;
    if (static_cast<std::uint64_t>(end) >= SourceFrames())
        return Refuse(L"The selection reaches past the end of the audio.");
    return true;
}

bool IAction::HasSource() {
    return PathExists(sourcePath) || Refuse(L"The working file of the audio is missing.");
}

bool IAction::Refuse(const std::wstring& reason) {
    m_errorText = reason;
    return false;
}

int IAction::Fail(const std::wstring& reason) {
    RemoveFile(resultPath);
    if (!reason.empty())
        m_errorText = reason;
    ExplainFailure();
    if (m_errorText.empty() && m_running.load())
        m_errorText = L"The audio could not be read or written. Check that the disk has free "
                      L"space and try again.";
    return -1;
}
