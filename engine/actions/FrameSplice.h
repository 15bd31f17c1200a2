#pragma once
// The splices behind cut, trim and paste. Each writes a complete result file or,
// on any failure (a selection not inside the source, a file that cannot be
// opened, a failed read or write), removes it and returns false. Frames are
// inclusive ranges.
#include "engine/actions/CopyBuffer.h"

#include <cstdint>
#include <functional>
#include <string>

// result = source without begin .. end; those frames become the clip. A cut
// that fails keeps the earlier clip.
bool SpliceCut(const std::wstring& source, const std::wstring& result, const std::wstring& clip,
               const ClipFormat& format, std::uint64_t begin, std::uint64_t end);
// result = only begin .. end of source.
bool SpliceKeep(const std::wstring& source, const std::wstring& result, unsigned frameBytes,
                std::uint64_t begin, std::uint64_t end);
// result = source with begin .. end replaced by every frame of insert; pasted
// gets the number of frames inserted. begin = end = the source's frame count
// appends the insert. keepGoing, when given, can stop the copy.
bool SpliceReplace(const std::wstring& source, const std::wstring& result,
                   const std::wstring& insert, unsigned frameBytes, std::uint64_t begin,
                   std::uint64_t end, std::uint64_t& pasted,
                   const std::function<bool()>& keepGoing = {});
