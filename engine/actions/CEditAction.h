#pragma once
// What the volume, fade, insert, speed, tempo, silence and mix actions share:
// the document format, temp names, progress, cancel checks and the common end.
#include "engine/actions/IAction.h"
#include "engine/actions/IFrameProcessor.h"

#include <cstdint>
#include <string>

class CEditAction : public IAction {
protected:
    int Channels() const;
    int Rate() const;
    // Frames begin .. end inclusive; 0 when the selection is empty or reversed.
    std::uint64_t SelectedFrames() const;
    // A usable document format and a selection inside the source file; a
    // refusal keeps its reason. False without one once cancelled.
    bool CanRun();
    // A usable document format and an insert position inside or at the end of
    // the source; a refusal keeps its reason.
    bool CanInsert();
    // channels and rate of the document, or false with the reason.
    bool HasUsableFormat();
    // temp folder + name + ".pcm"
    static std::wstring TempPath(const wchar_t* name);
    void PostProgress(int percent) const;
    IFrameProcessor::KeepGoing KeepGoing() const;
    // ok and not cancelled: the after state opens the result, selecting count
    // frames from begin (count < 0 keeps the selection); returns 0. Otherwise the
    // result is deleted and -1 returned.
    int Finish(bool ok, std::int64_t count = -1);
    // Streams the selection through the processor into the temp file, splices it
    // in place of the selection and finishes; selectResult picks the processed
    // frames as the new selection.
    int RunStream(IFrameProcessor& processor, const wchar_t* tempName, unsigned chunkFrames,
                  bool selectResult);
};
