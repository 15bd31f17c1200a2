/*
 * Removes silent stretches. The selection is scanned for silent ranges first, then the source is
 * copied into the result with those ranges skipped. The ranges are absolute frame numbers in
 * order, which SpliceRanges depends on. The new selection covers the selected frames that remain.
 */
#include "engine/actions/CActionRemoveMute.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"

std::optional<std::vector<SilentRange>> CActionRemoveMute::FindSilence(std::FILE* source) const {
    const std::int64_t minimumRun = CSilenceScanner::MinimumRun(Rate());
    CSilenceScanner scanner(begin, Channels(), minimumRun);
    // Reads minimumRun * 1024 frames per chunk, and the scanner carries its state across chunks.
    const std::int64_t read =
        ReadFrames(source, begin, SelectedFrames(), static_cast<unsigned>(minimumRun * 1024),
                   FrameBytes(), [&](void* data, unsigned frames, unsigned, std::uint64_t) {
                       scanner.Feed(static_cast<const std::int16_t*>(data), frames);
                       return true;
                   });
    // A short read is a failed read too: the selection lies inside the file.
    if (read != static_cast<std::int64_t>(SelectedFrames()))
        return std::nullopt;
    scanner.Finish();
    return scanner.Ranges();
}

// Example: the selection begins at 100, with ranges [150,199] and [300,349]. Frames 0-99, 100-149
// and 200-299 are copied, then everything from 350 onward.
bool CActionRemoveMute::SpliceRanges(std::FILE* in, std::FILE* out,
                                     const std::vector<SilentRange>& ranges) const {
    if (CopyFrames(in, 0, out, begin, FrameBytes()) < 0)
        return false;
    std::int64_t next = begin;
    for (const auto& [first, last] : ranges) {
        if (CopyFrames(in, next, out, first - next, FrameBytes()) < 0)
            return false;
        next = last + 1;
    }
    return CopyFrames(in, next, out, kAllFrames, FrameBytes()) >= 0;
}

int CActionRemoveMute::Do() {
    if (!CanRun())
        return Fail();
    FilePtr in = OpenFile(sourcePath, "rb");
    FilePtr out = OpenFile(resultPath, "wb");
    const auto ranges = FindSilence(in.get());
    bool ok = ranges && out && SpliceRanges(in.get(), out.get(), *ranges);
    ok = CloseChecked(out) && ok;
    // ok is checked before ranges is dereferenced, since a failed scan leaves it empty. With no
    // silence found, the selection stays as it was.
    if (!ok || ranges->empty())
        return Finish(ok);
    // Example: 1000 selected frames with two 50-frame ranges removed leave a selection of 900
    // frames.
    std::int64_t removed = 0;
    for (const auto& [first, last] : *ranges)
        removed += last - first + 1;
    return Finish(ok, static_cast<std::int64_t>(SelectedFrames()) - removed);
}
