/*
 * Shared helpers of the streaming edits. The format and selection checks refuse with a reason,
 * KeepGoing gives the cancel and pause check passed to every copy loop, and Finish ends each edit
 * by either opening the result as the after state or failing. RunStream chains these: check,
 * stream the selection to a temp file, splice it into the result, remove the temp file and finish.
 */
#include "engine/actions/CEditAction.h"

#include "engine/EngineMessages.h"
#include "engine/actions/ActionFile.h"
#include "engine/actions/FrameSplice.h"
#include "engine/actions/SelectionSplice.h"
#include "foundation/CTaskPool.h"
#include "foundation/ProgramFolders.h"

int CEditAction::Channels() const {
    return before.File().GetChannels();
}

int CEditAction::Rate() const {
    return before.File().GetRate();
}

std::uint64_t CEditAction::SelectedFrames() const {
    // begin 10 and end 19 give 10 frames.
    return HasValidSelection() ? static_cast<std::uint64_t>(end - begin + 1) : 0;
}

bool CEditAction::HasUsableFormat() {
    return (Channels() >= 1 && Rate() >= 1) || Refuse(L"The audio has no usable format.");
}

bool CEditAction::CanRun() {
    // Cancellation is checked first, so a cancelled edit gives no refusal reason.
    return m_running.load() && HasUsableFormat() && CheckSelectionInSource();
}

bool CEditAction::CanInsert() {
    std::uint64_t frames = 0;
    if (!m_running.load() || !HasUsableFormat() || !MeasureSource(frames))
        return false;
    // begin equal to the frame count is allowed; inserting there appends.
    return (begin >= 0 && frames >= static_cast<std::uint64_t>(begin)) ||
           Refuse(L"The insert position lies past the end of the audio.");
}

std::wstring CEditAction::TempPath(const wchar_t* name) {
    return GetTempDir() + name + L".pcm";
}

void CEditAction::PostProgress(int percent) const {
    // Posted, not sent, so a worker thread does not wait for the window.
    PostMessage(window, UM_PROGRESS, 0, percent);
}

IFrameProcessor::KeepGoing CEditAction::KeepGoing() const {
    return [this] {
        // A paused edit waits here, at the check it already makes every few ms.
        CTaskPool::PausePoint();
        return m_running.load();
    };
}

int CEditAction::Finish(bool ok, std::int64_t count) {
    // A cancel noticed only here still fails the edit, even with ok set.
    if (!ok || !m_running.load())
        return Fail();
    OpenResultAsAfter();
    if (count >= 0)
        after.SetSelection(begin, begin + count - 1);
    return 0;
}

int CEditAction::RunStream(IFrameProcessor& processor, const wchar_t* tempName,
                           unsigned chunkFrames, bool selectResult) {
    if (!CanRun())
        return Fail();
    const std::wstring temp = TempPath(tempName);
    const std::int64_t frames = StreamSelection(
        sourcePath, temp, begin, SelectedFrames(), Channels(), chunkFrames, processor,
        [this](int percent) { PostProgress(percent); }, KeepGoing());
    std::uint64_t spliced = 0;
    // The running flag is checked again, so a cancel during streaming skips the splice.
    const bool ok =
        frames >= 0 && m_running.load() &&
        SpliceReplace(sourcePath, resultPath, temp, FrameBytes(), begin, end, spliced, KeepGoing());
    // The temp file is removed whether or not the splice succeeded.
    RemoveFile(temp);
    // count -1 keeps the old selection.
    return Finish(ok, selectResult ? frames : -1);
}
