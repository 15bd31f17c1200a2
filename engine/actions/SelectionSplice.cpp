#include "engine/actions/SelectionSplice.h"

#include "engine/actions/CRawFile.h"

std::int64_t StreamFrames(std::FILE* in, std::FILE* out, std::uint64_t first,
                          std::uint64_t frames, int channels, unsigned chunkFrames,
                          IFrameProcessor& processor, const ProgressReport& progress,
                          const IFrameProcessor::KeepGoing& keepGoing) {
    if (!in || !out || channels < 1)
        return -1;
    std::int64_t written = 0;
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
            ok = processor.Process(static_cast<const std::int16_t*>(data), count, sink, keepGoing);
            if (ok && progress)
                progress(static_cast<int>(static_cast<double>(soFar) / frames * 100));
            return ok && keepGoing();
        });
    ok = ok && read >= 0 && keepGoing() && processor.Flush(sink, keepGoing);
    return ok ? written : -1;
}

std::int64_t StreamSelection(const std::wstring& source, const std::wstring& target,
                             std::uint64_t first, std::uint64_t frames, int channels,
                             unsigned chunkFrames, IFrameProcessor& processor,
                             const ProgressReport& progress,
                             const IFrameProcessor::KeepGoing& keepGoing) {
    CRawFile in(source, "rb");
    CRawFile out(target, "wb");
    std::int64_t written =
        StreamFrames(in.Get(), out.Get(), first, frames, channels, chunkFrames, processor,
                     progress, keepGoing);
    if (!out.Close())
        written = -1;
    if (written < 0)
        CRawFile::Remove(target);
    return written;
}

bool SpliceBody(const std::wstring& source, const std::wstring& body, const std::wstring& result,
                std::uint64_t headFrames, std::uint64_t tailStart, unsigned frameBytes,
                const CopyCallback& bodyCallback) {
    CRawFile in(source, "rb");
    CRawFile middle(body, "rb");
    CRawFile out(result, "wb");
    bool ok = in.IsOpen() && middle.IsOpen() && out.IsOpen();
    ok = ok && CopyFrames(in.Get(), 0, out.Get(), headFrames, frameBytes) >= 0;
    if (ok && bodyCallback)
        ok = CopyFrames(middle.Get(), 0, out.Get(), kAllFrames, frameBytes, bodyCallback) >= 0;
    else if (ok)
        ok = CopyFrames(middle.Get(), 0, out.Get(), kAllFrames, frameBytes) >= 0;
    ok = ok && CopyFrames(in.Get(), tailStart, out.Get(), kAllFrames, frameBytes) >= 0;
    ok = out.Close() && ok;
    if (!ok)
        CRawFile::Remove(result);
    return ok;
}
