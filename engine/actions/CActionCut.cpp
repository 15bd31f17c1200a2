/*
 * Writes the audio without the selection into the result and the removed frames into the clip
 * file, then opens the result.
 */
#include "engine/actions/CActionCut.h"

#include "engine/actions/FrameSplice.h"

int CActionCut::Do() {
    const ClipFormat format{before.File().GetRate(), before.File().GetChannels()};
    if (!CheckSelectionInSource() ||
        !SpliceCut(sourcePath, resultPath, clipPath, format, static_cast<std::uint64_t>(begin),
                   static_cast<std::uint64_t>(end)))
        return Fail();
    OpenResultAsAfter();
    // The selection moves to the start, since the cut frames no longer exist in the result.
    after.SetSelection(0, 0);
    return 0;
}
