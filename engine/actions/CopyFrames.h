#pragma once
// Chunked copies and reads of working files. Offsets are 64-bit, so working
// files larger than 2 GiB work. Only whole frames are ever copied: a file that
// ends in a partial frame loses that partial frame.
#include <cstdint>
#include <cstdio>
#include <functional>

// Frame count meaning "up to the end of the input".
inline constexpr std::uint64_t kAllFrames = ~std::uint64_t{0};
// Frames per chunk of the chunked copy and of the callers' chunk buffers.
inline constexpr std::uint64_t kCopyChunkFrames = 1048576;

// Gets each chunk after it was read and before it is written; may change the
// bytes in place; false stops the copy and that chunk is not written.
using CopyCallback =
    std::function<bool(unsigned char* data, unsigned byteCount, unsigned frameBytes)>;
// Gets each chunk read; false stops the read.
using ReadCallback = std::function<bool(void* data, unsigned unitsInChunk, unsigned unitBytes,
                                        std::uint64_t unitsReadSoFar)>;

// Copies frameCount frames (kAllFrames: to the end) from startFrame of in to the
// current position of out, in chunks of at most kCopyChunkFrames frames.
// Returns the frames copied, or -1 when a read or write failed (disk full).
// A null file copies nothing and returns 0; an empty callback copies the bytes
// unchanged.
std::int64_t CopyFrames(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                        std::uint64_t frameCount, unsigned frameBytes,
                        const CopyCallback& callback);

// Gets the number of frames copied so far; false stops the copy.
using CopyProgress = std::function<bool(std::uint64_t framesCopied)>;

// The same without a callback, for copies that leave the bytes unchanged: the
// kernel moves the data (CKernelCopy) where it can, in steps sized to take a
// few tens of milliseconds each (16 MiB at first, up to 1 GiB where the data
// moves fast). keepGoing, when given, is asked before every step; false stops
// the copy, which then returns -1.
std::int64_t CopyFrames(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                        std::uint64_t frameCount, unsigned frameBytes,
                        const std::function<bool()>& keepGoing = {});
// As CopyFrames, with progress told the frames copied so far before every
// step; false stops the copy, which then returns -1.
std::int64_t CopyFramesReporting(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                                 std::uint64_t frameCount, unsigned frameBytes,
                                 const CopyProgress& progress);

// Copies every frame of in from its start to out with the kernel copy, in
// pieces of kCopyChunkFrames frames, reporting after each piece. Returns the
// frames copied, or -1 when stopped or a read or write failed.
std::int64_t CopyAllFramesReporting(std::FILE* in, std::FILE* out, unsigned frameBytes,
                                    const CopyProgress& progress);

// Reads unitCount units (kAllFrames: to the end) from startUnit in chunks of
// chunkUnits. Returns the units read, or -1 when a read failed. A null file or
// an empty callback reads nothing and returns 0.
std::int64_t ReadFrames(std::FILE* in, std::uint64_t startUnit, std::uint64_t unitCount,
                        unsigned chunkUnits, unsigned unitBytes, const ReadCallback& callback);
