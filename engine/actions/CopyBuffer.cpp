/*
 * Keeps a copied clip as a raw file of interleaved 16-bit frames beside a text file holding its
 * rate and channel count. Replacement is staged: the new clip is written to .new, the current one
 * moved to .old, and the new one moved into place, with .old restored if that last move fails. A
 * clip counts as present only when its format file parses to positive values. PrepareClip hands
 * back either the clip itself or a copy converted to the wanted format.
 */
#include "engine/actions/CopyBuffer.h"

#include "engine/actions/ActionFile.h"
#include "engine/actions/CopyFrames.h"
#include "engine/codec/ConvertRawPcm.h"
#include "foundation/FileOperations.h"

#include <cstdio>

namespace {

bool WriteClipFormat(const std::wstring& clipPath, const ClipFormat& format) {
    FilePtr file = OpenFile(ClipFormatPath(clipPath), "wb");
    if (!file)
        return false;
    // One key=value per line, in the pattern ReadClipFormat scans.
    std::fprintf(file.get(), "rate=%d\nchannels=%d\n", format.rate, format.channels);
    return CloseChecked(file);
}

bool IsValid(const ClipFormat& format) {
    return format.rate > 0 && format.channels > 0;
}

std::wstring StagedPath(const std::wstring& clipPath) {
    return clipPath + L".new";
}

std::wstring EarlierPath(const std::wstring& clipPath) {
    return clipPath + L".old";
}

// Moves a clip, its format first so that frames never meet a format that is
// not theirs; what was at to is removed. Nothing moves when from is no clip.
bool MoveClip(const std::wstring& from, const std::wstring& to) {
    // The destination is cleared first, so even when from is no clip, nothing stays at to.
    RemoveClip(to);
    return !PathExists(ClipFormatPath(from)) ||
           (MovePath(ClipFormatPath(from), ClipFormatPath(to), false) && MovePath(from, to, false));
}

bool WriteStagedClip(std::FILE* source, std::uint64_t begin, std::uint64_t count,
                     const ClipFormat& format, const std::wstring& staged) {
    // A leftover staged clip is removed even when the arguments are then rejected.
    RemoveClip(staged);
    if (!source || !IsValid(format))
        return false;
    FilePtr clip = OpenFile(staged, "wb");
    // Two bytes per sample, so a stereo frame is 4 bytes.
    const unsigned frameBytes = static_cast<unsigned>(format.channels) * 2;
    const bool written = clip && CopyFrames(source, begin, clip.get(), count, frameBytes) >= 0;
    // Evaluated left to right: the format file is written only after the frames closed cleanly,
    // and its presence is what MoveClip takes as a clip.
    return CloseChecked(clip) && written && WriteClipFormat(staged, format);
}

} // namespace

std::wstring ClipFormatPath(const std::wstring& clipPath) {
    return clipPath + L".fmt";
}

bool ReplaceClip(std::FILE* source, std::uint64_t begin, std::uint64_t count,
                 const ClipFormat& format, const std::wstring& clipPath) {
    const std::wstring staged = StagedPath(clipPath);
    // The current clip moves aside only once the staged one is complete, so a failed write leaves
    // it in place.
    bool ok = WriteStagedClip(source, begin, count, format, staged) &&
              MoveClip(clipPath, EarlierPath(clipPath));
    if (ok && !MoveClip(staged, clipPath)) {
        RestoreEarlierClip(clipPath);
        ok = false;
    }
    // Clears any staged files a failed step left behind.
    RemoveClip(staged);
    return ok;
}

void RestoreEarlierClip(const std::wstring& clipPath) {
    MoveClip(EarlierPath(clipPath), clipPath);
}

void DropEarlierClip(const std::wstring& clipPath) {
    RemoveClip(EarlierPath(clipPath));
}

bool SaveClip(const std::wstring& sourcePath, std::uint64_t begin, std::uint64_t end,
              const ClipFormat& format, const std::wstring& clipPath) {
    FilePtr source = OpenFile(sourcePath, "rb");
    // The end is inclusive: begin 0 and end 99 copy 100 frames. An end before begin fails without
    // touching the clip.
    const bool ok =
        end >= begin && ReplaceClip(source.get(), begin, end - begin + 1, format, clipPath);
    // The .old copy is dropped whether the replacement worked or not.
    DropEarlierClip(clipPath);
    return ok;
}

bool ReadClipFormat(const std::wstring& clipPath, ClipFormat& format) {
    FilePtr file = OpenFile(ClipFormatPath(clipPath), "rb");
    ClipFormat read;
    // A missing file, text that does not match the pattern, or a non-positive value fails and
    // leaves format unchanged.
    if (!file || std::fscanf(file.get(), "rate=%d\nchannels=%d", &read.rate, &read.channels) != 2 ||
        !IsValid(read))
        return false;
    format = read;
    return true;
}

bool HasClip(const std::wstring& clipPath) {
    ClipFormat format;
    return PathExists(clipPath) && ReadClipFormat(clipPath, format);
}

void RemoveClip(const std::wstring& clipPath) {
    RemoveFile(ClipFormatPath(clipPath));
    RemoveFile(clipPath);
}

bool PrepareClip(const std::wstring& clipPath, const ClipFormat& wanted,
                 const std::wstring& convertedPath, std::wstring& usablePath, std::wstring& error,
                 const std::function<bool()>& keepGoing) {
    ClipFormat format;
    if (!PathExists(clipPath) || !ReadClipFormat(clipPath, format)) {
        error = L"There are currently no copied audio clips";
        return false;
    }
    if (format == wanted) {
        usablePath = clipPath;
        return true;
    }
    // A clip copied from audio of another rate or channel count is converted,
    // never read as frames of the wrong format.
    constexpr int kS16 = 1;
    // Both sides stay 16-bit, so only the rate and the channel count change.
    if (ConvertRawPcm(clipPath, format.rate, format.channels, kS16, convertedPath, wanted.rate,
                      wanted.channels, kS16, keepGoing)) {
        usablePath = convertedPath;
        return true;
    }
    // A partial conversion is removed.
    RemoveFile(convertedPath);
    // A cancelled conversion returns without setting an error, so cancelling is not reported as a
    // failure.
    if (keepGoing && !keepGoing())
        return false;
    error = L"The copied audio clip could not be converted to the format of the current audio.";
    return false;
}
