/*
 * Streams a range of frames from one file through an IFrameProcessor into a new file, and builds a
 * file with another file's frames inserted at a given frame. StreamSelection opens both files and
 * removes the target on any failure. StreamFrames reads chunks with ReadFrames and hands each to
 * the processor, whose sink writes the frames it produces.
 */
#include "engine/actions/SelectionSplice.h"

#include "engine/actions/ActionFile.h"

std::int64_t StreamFrames(std::FILE* in, std::FILE* out, std::uint64_t first, std::uint64_t frames,
                          int channels, unsigned chunkFrames, IFrameProcessor& processor,
                          const ProgressReport& progress,
                          const IFrameProcessor::KeepGoing& keepGoing) {
    if (!in || !out || channels < 1)
        return -1;
    std::int64_t written = 0;
    // The sink counts the frames the processor produces, so the result is the output length, which
    // for a resampler or stretcher differs from the frames read.
    const IFrameProcessor::FrameSink sink = [&](const std::int16_t* data, std::size_t count) {
        written += static_cast<std::int64_t>(count);
        const std::size_t samples = count * channels;
        return std::fwrite(data, sizeof(std::int16_t), samples, out) == samples;
    };
    bool ok = true;
    const unsigned frameBytes = static_cast<unsigned>(channels) * sizeof(std::int16_t);
    const std::int64_t read = ReadFrames(
        in, first, frames, chunkFrames, frameBytes,
        [&](void* data, unsigned count, unsigned, std::uint64_t soFar) {
            ok = processor.Process(static_cast<std::int16_t*>(data), count, sink, keepGoing);
            if (ok && progress)
                progress(static_cast<int>(static_cast<double>(soFar) / frames * 100));
            return ok && keepGoing();
        });
    // Flush runs only after every chunk was read and processed without a stop, so held frames are
    // written out only for a complete input.
    ok = ok && read >= 0 && keepGoing() && processor.Flush(sink, keepGoing);
    return ok ? written : -1;
}

std::int64_t StreamSelection(const std::wstring& source, const std::wstring& target,
                             std::uint64_t first, std::uint64_t frames, int channels,
                             unsigned chunkFrames, IFrameProcessor& processor,
                             const ProgressReport& progress,
                             const IFrameProcessor::KeepGoing& keepGoing) {
    FilePtr in = OpenFile(source, "rb");
    FilePtr out = OpenFile(target, "wb");
    std::int64_t written = StreamFrames(in.get(), out.get(), first, frames, channels, chunkFrames,
                                        processor, progress, keepGoing);
    // A failed close fails the whole stream too, and the target is then removed.
    if (!CloseChecked(out))
        written = -1;
    if (written < 0)
        RemoveFile(target);
    return written;
}

bool SpliceInsert(const std::wstring& source, const std::wstring& insert,
                  const std::wstring& result, std::uint64_t at, unsigned frameBytes,
                  const CopyProgress& progress, const IFrameProcessor::KeepGoing& keepGoing) {
    FilePtr in = OpenFile(source, "rb");
    FilePtr middle = OpenFile(insert, "rb");
    FilePtr out = OpenFile(result, "wb");
    // Writes source frames 0 .. at - 1, then every frame of insert, with progress counting the
    // insert alone, then the source from at to its end; at = 0 puts the insert first.
    bool ok = in && middle && out &&
              CopyFrames(in.get(), 0, out.get(), at, frameBytes, keepGoing) >= 0 &&
              CopyAllFramesReporting(middle.get(), out.get(), frameBytes, progress) >= 0 &&
              CopyFrames(in.get(), at, out.get(), kAllFrames, frameBytes, keepGoing) >= 0;
    ok = CloseChecked(out) && ok;
    if (!ok)
        RemoveFile(result);
    return ok;
}
