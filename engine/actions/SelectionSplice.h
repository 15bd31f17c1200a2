#pragma once
// Streaming a selection through a processor, and splicing a decoded file in.
#include "engine/actions/CopyFrames.h"
#include "engine/actions/IFrameProcessor.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

using ProgressReport = std::function<void(int percent)>;

// Reads frames [first, first + frames) of in (in chunks of chunkFrames), runs
// them through the processor (flushed at the end) and appends its output to out.
// Reports trunc(frames read / frames x 100) after each chunk. Returns the frames
// written, or -1 when stopped or a read or write failed.
std::int64_t StreamFrames(std::FILE* in, std::FILE* out, std::uint64_t first, std::uint64_t frames,
                          int channels, unsigned chunkFrames, IFrameProcessor& processor,
                          const ProgressReport& progress,
                          const IFrameProcessor::KeepGoing& keepGoing);

// StreamFrames from the file source into a new file target, which is removed
// when the stream stops or fails.
std::int64_t StreamSelection(const std::wstring& source, const std::wstring& target,
                             std::uint64_t first, std::uint64_t frames, int channels,
                             unsigned chunkFrames, IFrameProcessor& processor,
                             const ProgressReport& progress,
                             const IFrameProcessor::KeepGoing& keepGoing);

// result = source frames [0, at) + all of insert (progress told the frames of
// it copied so far, and may stop the copy) + source from at on. False when
// stopped (by progress or keepGoing) or on any failed open, read or write;
// result is then removed.
bool SpliceInsert(const std::wstring& source, const std::wstring& insert,
                  const std::wstring& result, std::uint64_t at, unsigned frameBytes,
                  const CopyProgress& progress, const IFrameProcessor::KeepGoing& keepGoing = {});
