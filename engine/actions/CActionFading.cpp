/*
 * Fades the selection in one pass into the result: frames before it are copied, the selected
 * frames go through a linear fade processor, and the frames after it are copied.
 */
#include "engine/actions/CActionFading.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CFadeProcessor.h"
#include "engine/actions/SelectionSplice.h"

#include <algorithm>

int CActionFading::Do() {
    if (!CanRun())
        return Fail();
    const std::uint64_t frames = SelectedFrames();
    // A selection shorter than a copy chunk is read in one chunk of its own length.
    const auto chunk = static_cast<unsigned>(std::min<std::uint64_t>(kCopyChunkFrames, frames));
    CFadeProcessor fade(fadeIn, frames, Channels());
    FilePtr in = OpenFile(sourcePath, "rb");
    FilePtr out = OpenFile(resultPath, "wb");
    bool ok = in && out && CopyFrames(in.get(), 0, out.get(), begin, FrameBytes()) >= 0 &&
              StreamFrames(in.get(), out.get(), begin, frames, Channels(), chunk, fade, {},
                           KeepGoing()) >= 0 &&
              CopyFrames(in.get(), end + 1, out.get(), kAllFrames, FrameBytes()) >= 0;
    // CloseChecked is called first so the file is closed even after a failure; a failed close also
    // fails the edit.
    ok = CloseChecked(out) && ok;
    return Finish(ok);
}
