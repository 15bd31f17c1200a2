/*
 * Inserts silence. Frames before the selection start are copied, zero frames of the requested
 * length are written, then the rest of the source is copied from that start onward into the
 * result.
 */
#include "engine/actions/CActionInserMute.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Writes frames of silence; false at the first failed write (a full disk).
bool WriteSilence(std::FILE* out, std::uint64_t frames, unsigned frameBytes) {
    // The zero buffer holds at most one copy chunk and is reused for a long silence. Zero frames
    // leaves it empty, writes nothing and succeeds.
    const std::uint64_t chunk = std::min<std::uint64_t>(frames, kCopyChunkFrames);
    const std::vector<unsigned char> zeros(chunk * frameBytes, 0);
    for (std::uint64_t done = 0; done < frames;) {
        const std::uint64_t n = std::min(chunk, frames - done);
        if (std::fwrite(zeros.data(), frameBytes, n, out) != n)
            return false;
        done += n;
    }
    return true;
}

} // namespace

int CActionInserMute::Do() {
    // NaN, infinite and negative lengths are refused before they reach the frame conversion.
    if (!std::isfinite(seconds) || seconds < 0)
        return Fail(L"The length of the silence is not valid.");
    if (!CanInsert())
        return Fail();
    const std::uint64_t frames = before.File().SecondsToFrames(seconds);
    FilePtr in = OpenFile(sourcePath, "rb");
    FilePtr out = OpenFile(resultPath, "wb");
    // The second copy resumes at begin, not end + 1, so no source frame is dropped; the silence
    // only shifts them.
    bool ok = in && out && CopyFrames(in.get(), 0, out.get(), begin, FrameBytes()) >= 0 &&
              WriteSilence(out.get(), frames, FrameBytes()) &&
              CopyFrames(in.get(), begin, out.get(), kAllFrames, FrameBytes()) >= 0;
    ok = CloseChecked(out) && ok;
    // A zero-length silence still finishes: count 0 selects begin .. begin - 1, which
    // SelectedFrames counts as empty.
    return Finish(ok, static_cast<std::int64_t>(frames));
}
