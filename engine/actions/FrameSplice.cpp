#include "engine/actions/FrameSplice.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"

#include <sys/stat.h>

namespace {

// Closes the result; removes it unless everything before and the close worked.
bool Finish(FilePtr& out, const std::wstring& result, bool ok) {
    ok = CloseChecked(out) && ok;
    if (!ok)
        RemoveFile(result);
    return ok;
}

// Whole frames of frameBytes in the open file; 0 when there is none. Measured
// on what is open, not looked up again by name.
std::uint64_t FramesIn(std::FILE* file, unsigned frameBytes) {
    struct stat info {};
    if (!file || frameBytes == 0 || fstat(fileno(file), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size) / frameBytes;
}

bool IsInside(std::FILE* file, unsigned frameBytes, std::uint64_t begin, std::uint64_t end) {
    return begin <= end && end < FramesIn(file, frameBytes);
}

} // namespace

bool SpliceCut(const std::wstring& source, const std::wstring& result, const std::wstring& clip,
               const ClipFormat& format, std::uint64_t begin, std::uint64_t end) {
    const unsigned frameBytes = static_cast<unsigned>(format.channels) * 2;
    FilePtr in = OpenFile(source, "rb");
    if (!IsInside(in.get(), frameBytes, begin, end))
        return false;
    // The clip goes first: renaming files right after a large result is
    // written waits for the file system to write it out. A failure brings the
    // earlier clip back; on success it goes, its space freed in the background.
    if (!ReplaceClip(in.get(), begin, end - begin + 1, format, clip))
        return false;
    FilePtr out = OpenFile(result, "wb");
    const bool ok = in && out && CopyFrames(in.get(), 0, out.get(), begin, frameBytes) >= 0 &&
                    CopyFrames(in.get(), end + 1, out.get(), kAllFrames, frameBytes) >= 0;
    if (Finish(out, result, ok)) {
        DropEarlierClip(clip);
        return true;
    }
    RestoreEarlierClip(clip);
    return false;
}

bool SpliceKeep(const std::wstring& source, const std::wstring& result, unsigned frameBytes,
                std::uint64_t begin, std::uint64_t end) {
    FilePtr in = OpenFile(source, "rb");
    if (!IsInside(in.get(), frameBytes, begin, end))
        return false;
    FilePtr out = OpenFile(result, "wb");
    const bool ok =
        in && out && CopyFrames(in.get(), begin, out.get(), end - begin + 1, frameBytes) >= 0;
    return Finish(out, result, ok);
}

bool SpliceReplace(const std::wstring& source, const std::wstring& result,
                   const std::wstring& insert, unsigned frameBytes, std::uint64_t begin,
                   std::uint64_t end, std::uint64_t& pasted,
                   const std::function<bool()>& keepGoing) {
    FilePtr in = OpenFile(source, "rb");
    // An empty selection at the very end appends the insert.
    const bool atEnd =
        in && frameBytes > 0 && begin == end && begin == FramesIn(in.get(), frameBytes);
    if (!atEnd && !IsInside(in.get(), frameBytes, begin, end))
        return false;
    FilePtr clip = OpenFile(insert, "rb");
    FilePtr out = OpenFile(result, "wb");
    std::int64_t copied = -1;
    const bool ok =
        in && clip && out &&
        CopyFrames(in.get(), 0, out.get(), begin, frameBytes, keepGoing) >= 0 &&
        (copied = CopyFrames(clip.get(), 0, out.get(), kAllFrames, frameBytes, keepGoing)) >= 0 &&
        CopyFrames(in.get(), end + 1, out.get(), kAllFrames, frameBytes, keepGoing) >= 0;
    pasted = ok ? static_cast<std::uint64_t>(copied) : 0;
    return Finish(out, result, ok);
}
