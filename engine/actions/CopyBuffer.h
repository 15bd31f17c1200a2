#pragma once
// The copy buffer: the clip of copy and cut, read by paste and mixing. The clip
// file holds raw frames; a small format file beside it ("<clip>.fmt") records
// the rate and channel count they were written in, so that a clip is never read
// as another format.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

struct ClipFormat {
    int rate = 0;
    int channels = 0;
    bool operator==(const ClipFormat&) const = default;
};

std::wstring ClipFormatPath(const std::wstring& clipPath);

// Writes count frames from frame begin of the open source as the clip. The
// earlier clip is kept aside until RestoreEarlierClip puts it back or
// DropEarlierClip removes it (the caller calls one of them), so that an edit
// that fails after this keeps it. False on any failure, with the earlier clip
// in place.
bool ReplaceClip(std::FILE* source, std::uint64_t begin, std::uint64_t count,
                 const ClipFormat& format, const std::wstring& clipPath);
// Puts the clip kept aside back in place of the current one (none when there
// was no earlier clip).
void RestoreEarlierClip(const std::wstring& clipPath);
void DropEarlierClip(const std::wstring& clipPath);
// The Copy command: frames begin .. end (inclusive) of a working file become
// the clip. On failure the earlier clip stays.
bool SaveClip(const std::wstring& sourcePath, std::uint64_t begin, std::uint64_t end,
              const ClipFormat& format, const std::wstring& clipPath);

// A clip and its format are present and readable.
bool HasClip(const std::wstring& clipPath);
bool ReadClipFormat(const std::wstring& clipPath, ClipFormat& format);
void RemoveClip(const std::wstring& clipPath);

// Gives the path of the clip's frames in the wanted format: the clip itself
// when it matches, else a converted copy written to convertedPath. False with
// a message for the user when there is no clip or it cannot be converted.
// keepGoing, when given, can stop a conversion (no message then).
bool PrepareClip(const std::wstring& clipPath, const ClipFormat& wanted,
                 const std::wstring& convertedPath, std::wstring& usablePath, std::wstring& error,
                 const std::function<bool()>& keepGoing = {});
