#include "engine/codec/ConvertRawPcm.h"

#include "engine/codec/FfmpegPtr.h"
#include "foundation/TextConvert.h"

#include <vector>

namespace {

constexpr int kChunkSeconds = 1;

bool ValidFormat(int format) {
    return format >= 0 && format < AV_SAMPLE_FMT_NB;
}

// Converts count input frames (none to drain) and appends the result to out.
bool ConvertChunk(SwrContext* swr, const uint8_t* in, int count, std::vector<uint8_t>& buffer,
                  int outFrameBytes, FILE* out) {
    for (;;) {
        const int capacity = swr_get_out_samples(swr, count);
        if (capacity <= 0)
            return true;
        buffer.resize(size_t(capacity) * outFrameBytes);
        uint8_t* dst = buffer.data();
        const uint8_t* src[] = {in};
        const int got = swr_convert(swr, &dst, capacity, in ? src : nullptr, count);
        if (got < 0)
            return false;
        const size_t bytes = size_t(got) * outFrameBytes;
        if (fwrite(dst, 1, bytes, out) != bytes)
            return false;
        if (in || got == 0)
            return true;
    }
}

} // namespace

bool ConvertRawPcm(const SStringW& inPath, int inRate, int inChannels, int inFormat,
                   const SStringW& outPath, int outRate, int outChannels, int outFormat,
                   const std::function<bool()>& keepGoing) {
    if (inRate <= 0 || outRate <= 0 || inChannels <= 0 || outChannels <= 0 || outChannels > 8 ||
        !ValidFormat(inFormat) || !ValidFormat(outFormat))
        return false;
    const auto inSampleFormat = av_get_packed_sample_fmt(static_cast<AVSampleFormat>(inFormat));
    // A planar request is written interleaved, as every raw file here is.
    const auto outSampleFormat = av_get_packed_sample_fmt(static_cast<AVSampleFormat>(outFormat));
    FilePtr in = OpenFile(inPath, "rb");
    if (!in)
        return false;
    FilePtr out = OpenFile(outPath, "wb");
    if (!out)
        return false;
    SwrPtr swr = MakeResampler(DefaultLayout(inChannels), inSampleFormat, inRate,
                               DefaultLayout(outChannels), outSampleFormat, outRate);
    if (!swr)
        return false;
    const int inFrameBytes = av_get_bytes_per_sample(inSampleFormat) * inChannels;
    const int outFrameBytes = av_get_bytes_per_sample(outSampleFormat) * outChannels;
    std::vector<uint8_t> chunk(size_t(inFrameBytes) * inRate * kChunkSeconds);
    std::vector<uint8_t> converted;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), in.get())) >= size_t(inFrameBytes)) {
        if (keepGoing && !keepGoing())
            return false;
        const int frames = static_cast<int>(n / inFrameBytes);
        if (!ConvertChunk(swr.get(), chunk.data(), frames, converted, outFrameBytes, out.get()))
            return false;
    }
    // The resampler holds back a few samples when the rates differ.
    if (ferror(in.get()) ||
        !ConvertChunk(swr.get(), nullptr, 0, converted, outFrameBytes, out.get()))
        return false;
    return CloseChecked(out);
}
