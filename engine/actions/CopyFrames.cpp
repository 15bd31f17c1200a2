/*
 * Copies and reads working files in whole frames. FramesToCopy first limits a request to the
 * frames the input holds. CopyChunked then moves the data through a buffer, so a callback can see
 * and change each chunk. CopyFramesReporting instead hands the data to the kernel copy in timed
 * steps, and falls back to CopyChunked where that cannot run. CopyAllFramesReporting and
 * ReadFrames build on these to copy a whole file in pieces or to feed chunks to a reader.
 */
#include "engine/actions/CopyFrames.h"

#include "engine/actions/CKernelCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Whole frames that can be copied from startFrame, at most frameCount; the
// request itself when the input is not a regular file (read until its end).
std::uint64_t FramesToCopy(std::FILE* in, std::uint64_t startFrame, std::uint64_t frameCount,
                           unsigned frameBytes) {
    // A failed stat, or a pipe or device, returns the request unchanged, and the copy then runs
    // until reads run dry.
    struct stat st {};
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode))
        return frameCount;
    // Example: 1002 bytes of 4-byte frames hold 250 whole frames; startFrame 240 with kAllFrames
    // gives 10, and startFrame 250 gives 0.
    const std::uint64_t total = static_cast<std::uint64_t>(st.st_size) / frameBytes;
    return startFrame >= total ? 0 : std::min(frameCount, total - startFrame);
}

std::int64_t CopyChunked(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                         std::uint64_t frames, unsigned frameBytes, const CopyCallback& callback) {
    if (fseeko(in, static_cast<off_t>(startFrame * frameBytes), SEEK_SET) != 0)
        return -1;
    // The buffer holds one chunk at most, and less for a short copy, so a small copy does not
    // allocate kCopyChunkFrames frames.
    const std::uint64_t chunkFrames = std::min(kCopyChunkFrames, frames);
    std::vector<unsigned char> buffer(chunkFrames * frameBytes);
    std::uint64_t copied = 0;
    while (copied < frames) {
        const std::size_t want = std::min(chunkFrames, frames - copied) * frameBytes;
        std::size_t got = std::fread(buffer.data(), 1, want, in);
        // A short read can end inside a frame; that tail is dropped, and since got is then below
        // want the loop ends after this chunk.
        got -= got % frameBytes;
        // A callback that says stop leaves its chunk unwritten, and the frames before it still
        // count as copied rather than as a failure.
        if (got == 0 || !callback(buffer.data(), static_cast<unsigned>(got), frameBytes))
            break;
        if (std::fwrite(buffer.data(), 1, got, out) != got)
            return -1;
        copied += got / frameBytes;
        if (got < want)
            break;
    }
    // Only a read error gives -1; the end of the input or a stop returns the frames written.
    return std::ferror(in) ? -1 : static_cast<std::int64_t>(copied);
}

// Kernel copy steps: the first is small, as the data may come from a slow
// disk; later ones are sized from the speed of the last one to take about
// kStepSeconds, so that a stop is seen in time while a file in the page cache goes
// in a few calls of hundreds of MiB.
constexpr double kFirstStepBytes = 16 << 20;
constexpr double kLargestStepBytes = 1 << 30;
constexpr double kStepSeconds = 0.04;

// Example: 16 MiB moved in 10 ms gives 16 MiB x 0.04 / 0.01 = 64 MiB next; the 1e-9 s floor keeps
// an instant step from dividing by zero, and the clamp keeps each step between 16 MiB and 1 GiB.
std::uint64_t NextStep(std::uint64_t bytes, std::chrono::steady_clock::duration took) {
    const double seconds = std::max(std::chrono::duration<double>(took).count(), 1e-9);
    const double fit = static_cast<double>(bytes) * kStepSeconds / seconds;
    return static_cast<std::uint64_t>(std::clamp(fit, kFirstStepBytes, kLargestStepBytes));
}

} // namespace

std::int64_t CopyFrames(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                        std::uint64_t frameCount, unsigned frameBytes,
                        const CopyCallback& callback) {
    // With five arguments this call resolves to the keepGoing overload with its empty default, so
    // the bytes take the kernel copy path.
    if (!callback) // nothing to change: a plain copy, never an exception
        return CopyFrames(in, startFrame, out, frameCount, frameBytes);
    if (!in || !out || frameBytes == 0)
        return 0;
    const std::uint64_t frames = FramesToCopy(in, startFrame, frameCount, frameBytes);
    if (frames == 0)
        return 0;
    return CopyChunked(in, startFrame, out, frames, frameBytes, callback);
}

std::int64_t CopyFrames(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                        std::uint64_t frameCount, unsigned frameBytes,
                        const std::function<bool()>& keepGoing) {
    if (!keepGoing)
        return CopyFramesReporting(in, startFrame, out, frameCount, frameBytes, {});
    return CopyFramesReporting(in, startFrame, out, frameCount, frameBytes,
                               [&keepGoing](std::uint64_t) { return keepGoing(); });
}

std::int64_t CopyFramesReporting(std::FILE* in, std::uint64_t startFrame, std::FILE* out,
                                 std::uint64_t frameCount, unsigned frameBytes,
                                 const CopyProgress& progress) {
    if (!in || !out || frameBytes == 0)
        return 0;
    const std::uint64_t frames = FramesToCopy(in, startFrame, frameCount, frameBytes);
    if (frames == 0)
        return 0;
    const auto going = [&progress](std::uint64_t copied) { return !progress || progress(copied); };
    const auto chunked = [&] {
        std::uint64_t seen = 0;
        const std::int64_t copied = CopyChunked(
            in, startFrame, out, frames, frameBytes,
            [&](unsigned char*, unsigned bytes, unsigned) {
                // Asked before each chunk is written, with the frames of the earlier chunks, so a
                // stop leaves the current chunk unwritten.
                const bool go = going(seen);
                seen += bytes / frameBytes;
                return go;
            });
        // After the buffered copy, progress is asked once more with the total; a false answer,
        // like a failed copy, gives -1.
        return copied >= 0 && going(static_cast<std::uint64_t>(copied)) ? copied : -1;
    };
    // kAllFrames comes through FramesToCopy only for input that is not a regular file, whose
    // length the kernel steps cannot know; the flush sends out's buffered bytes to its descriptor
    // before the kernel writes beside the stream.
    if (frames == kAllFrames || std::fflush(out) != 0)
        return chunked();
    // The kernel copy writes from out's current position; an output without one falls back to the
    // buffered copy.
    const off_t outStart = ftello(out);
    if (outStart < 0)
        return chunked();

    const std::uint64_t bytes = frames * frameBytes;
    const auto inPos = static_cast<off_t>(startFrame * frameBytes);
    // As cp does: a wider read-ahead where the input is not in the page cache.
    posix_fadvise(fileno(in), inPos, static_cast<off_t>(bytes), POSIX_FADV_SEQUENTIAL);
    CKernelCopy kernel(fileno(in), inPos, fileno(out), outStart);
    std::uint64_t done = 0;
    auto step = static_cast<std::uint64_t>(kFirstStepBytes);
    while (done < bytes) {
        // Asked before every step with the whole frames done so far.
        if (!going(done / frameBytes))
            return -1;
        const auto started = std::chrono::steady_clock::now();
        const ssize_t n = kernel.Move(std::min(bytes - done, step));
        // Where the kernel copy cannot join these files, the buffered copy takes over and reads
        // again from startFrame.
        if (n < 0 && kernel.Unsupported())
            return chunked();
        if (n < 0)
            return -1;
        // Zero bytes means the input ended before its measured length, so the copy stops short.
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
        step = NextStep(static_cast<std::uint64_t>(n), std::chrono::steady_clock::now() - started);
    }
    // The input may have shrunk under us: never leave half a frame behind.
    const std::uint64_t whole = done - done % frameBytes;
    if (whole != done && ftruncate(fileno(out), outStart + static_cast<off_t>(whole)) != 0)
        return -1;
    // The kernel moved the data without either stream seeing it, so both are set just after the
    // whole frames copied; a following CopyFrames on the same files then goes on from there.
    if (fseeko(out, outStart + static_cast<off_t>(whole), SEEK_SET) != 0 ||
        fseeko(in, static_cast<off_t>(startFrame * frameBytes + whole), SEEK_SET) != 0)
        return -1;
    return static_cast<std::int64_t>(whole / frameBytes);
}

std::int64_t CopyAllFramesReporting(std::FILE* in, std::FILE* out, unsigned frameBytes,
                                    const CopyProgress& progress) {
    std::uint64_t copied = 0;
    for (;;) {
        // Each call copies one piece at most, starting at the first frame not yet copied; progress
        // is asked only between pieces.
        const std::int64_t n = CopyFrames(in, copied, out, kCopyChunkFrames, frameBytes);
        if (n < 0)
            return -1;
        copied += static_cast<std::uint64_t>(n);
        if (n > 0 && progress && !progress(copied))
            return -1;
        // A short piece marks the end: 2,500,000 frames go as 1,048,576, 1,048,576 and 402,848,
        // while an input of exactly two pieces needs a third call that returns 0.
        if (static_cast<std::uint64_t>(n) < kCopyChunkFrames)
            return static_cast<std::int64_t>(copied);
    }
}

std::int64_t ReadFrames(std::FILE* in, std::uint64_t startUnit, std::uint64_t unitCount,
                        unsigned chunkUnits, unsigned unitBytes, const ReadCallback& callback) {
    if (!in || unitBytes == 0 || chunkUnits == 0 || !callback)
        return 0;
    if (fseeko(in, static_cast<off_t>(startUnit * unitBytes), SEEK_SET) != 0)
        return -1;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(chunkUnits) * unitBytes);
    std::uint64_t done = 0;
    while (done < unitCount) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunkUnits, unitCount - done));
        // fread counts whole units, so a partial unit at the end is never handed to the callback.
        const std::size_t got = std::fread(buffer.data(), unitBytes, want, in);
        if (got == 0)
            break;
        done += got;
        // done already includes this chunk when the callback sees it, and a false answer still
        // returns the units read, not -1.
        if (!callback(buffer.data(), static_cast<unsigned>(got), unitBytes, done))
            break;
    }
    return std::ferror(in) ? -1 : static_cast<std::int64_t>(done);
}
