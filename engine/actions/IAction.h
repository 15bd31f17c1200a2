#pragma once
// An undoable edit: reads the source working file and writes a complete new
// result file, remembering the document before and after.
#include "engine/document/CWaveDoc.h"
#include "platform/messages/Messages.h"

#include <atomic>
#include <cstdint>
#include <string>

class IAction {
public:
    IAction() = default;
    virtual ~IAction() = default;
    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

    // Writes the result file and fills the after state: 0 done, -1 failed. A
    // failed or cancelled action leaves no result file.
    virtual int Do() = 0;
    // Clears the running flag; a copy in progress stops at its next chunk.
    virtual int Cancel();
    // Post the before (kind 12) or after (kind 11) state to the window; write no file.
    virtual int Undo();
    virtual int Redo();
    // Lets go of the result file: it goes once no record, document or peak
    // build reads it any more.
    virtual int Discard();
    // Ends a Do that failed, or was broken off by an exception: deletes the
    // result file and returns -1. A run that was not cancelled always leaves a
    // reason: the one given, one kept before, the want of room, or that the
    // audio could not be read or written.
    int Fail(const std::wstring& reason = {});

    bool IsRunning() const { return m_running.load(); }
    // Why Do failed, for the user; empty when it did not or has no more to say.
    const std::wstring& ErrorText() const { return m_errorText; }

    // Filled by the main window after construction. Frames are inclusive.
    std::int64_t begin = 0;
    std::int64_t end = 0;
    CWaveDoc before;
    CWaveDoc after;
    std::wstring sourcePath;
    std::wstring resultPath;
    HWND window = 0;

protected:
    // begin .. end is a selection of frames (not reversed, not negative).
    bool HasValidSelection() const { return begin >= 0 && end >= begin; }
    // A valid selection whose frames all lie in the source file; otherwise
    // false with the reason kept. An end past the source is refused, not cut
    // short: the caller hands over the frames it means. With appendable, the
    // empty selection just past the last frame is taken too.
    bool CheckSelectionInSource(bool appendable = false);
    // The source's length in whole frames; false, with the reason kept, when
    // the source file is missing.
    bool MeasureSource(std::uint64_t& frames);
    // Bytes of one frame of the before state (channels x 2).
    unsigned FrameBytes() const;
    // after = before, re-opened on the result file with the before state's format.
    void OpenResultAsAfter();
    // Keeps the reason and returns false.
    bool Refuse(const std::wstring& reason);

    std::atomic<bool> m_running{true};
    std::wstring m_errorText;

private:
    // After a Do that failed without a reason and was not cancelled: when the
    // volume of the temp files cannot hold another copy of the source (every
    // edit writes one), the want of room becomes the error text.
    void ExplainFailure();
    int PostState(const CWaveDoc& doc, int kind);
};
