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

// A new clip is written beside the clip first (staged) and only then put in
// its place, so that a copy or cut that fails keeps the earlier clip.
//
// Writes count frames from frame begin of the open source as the staged clip.
// False on any failure; nothing staged then remains.
bool StageClip(std::FILE* source, std::uint64_t begin, std::uint64_t count,
               const ClipFormat& format, const std::wstring& clipPath);
// Replaces the clip with the staged one. False when it cannot be moved; the
// staged clip is then removed.
bool CommitClip(const std::wstring& clipPath);
// Removes a staged clip that is not wanted after all.
void DiscardStagedClip(const std::wstring& clipPath);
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
