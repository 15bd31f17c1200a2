/*
 * Implements the shared parts of an edit: posting the before or after document to the window for
 * undo and redo, checking a selection against the source's length, and turning a failed Do into a
 * removed result and a reason for the user.
 */
#include "engine/actions/IAction.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CStateMessage.h"
#include "engine/document/CRawFile.h"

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
    after.File().ReleaseOwnership();
    return 0;
}

void IAction::ExplainFailure() {
    if (m_errorText.empty() && m_running.load() && IsRoomBelow(resultPath, FileSizeOf(sourcePath)))
        m_errorText = kWorkingNoRoom;
}

int IAction::PostState(const CWaveDoc& doc, int kind) {
    // With no window left nothing is posted, and the call still returns 0.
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

bool IAction::MeasureSource(std::uint64_t& frames) {
    std::uint64_t bytes = 0;
    if (!CRawFile::SizeOf(sourcePath, bytes))
        return Refuse(L"The working file of the audio is missing.");
    // With no channels the frame size is 0, and the length reads as 0 frames instead of dividing
    // by zero.
    frames = FrameBytes() ? bytes / FrameBytes() : 0;
    return true;
}

bool IAction::CheckSelectionInSource(bool appendable) {
    if (!HasValidSelection())
        return Refuse(L"No frames of the audio are selected.");
    std::uint64_t frames = 0;
    if (!MeasureSource(frames))
        return false;
    // Example: a source of 1000 frames accepts end 999; begin = end = 1000 passes only when
    // appendable.
    const bool appends = appendable && begin == end && static_cast<std::uint64_t>(begin) == frames;
    return appends || static_cast<std::uint64_t>(end) < frames ||
           Refuse(L"The selection reaches past the end of the audio.");
}

bool IAction::Refuse(const std::wstring& reason) {
    m_errorText = reason;
    return false;
}

int IAction::Fail(const std::wstring& reason) {
    // The result is removed first, so even a Fail that has a reason ready leaves no partial file;
    // a given reason replaces any kept one.
    RemoveFile(resultPath);
    if (!reason.empty())
        m_errorText = reason;
    ExplainFailure();
    // A cancelled run gets no generic text, so a stop by the user is not shown as a disk failure.
    if (m_errorText.empty() && m_running.load())
        m_errorText = L"The audio could not be read or written. Check that the disk has free "
                      L"space and try again.";
    return -1;
}
