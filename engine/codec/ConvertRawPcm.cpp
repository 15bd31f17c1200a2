#include "engine/codec/ConvertRawPcm.h"

#include "engine/codec/AudioLimits.h"
#include "engine/codec/FfmpegPtr.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kChunkSeconds = 1;
// Silence fed after the input: more than the resampler's filter holds back.
constexpr int kTailPaddingFrames = 4096;

bool ValidFormat(int format) {
    return format >= 0 && format < AV_SAMPLE_FMT_NB;
}

struct Output {
    Output(FILE* f, int bytes) : file(f), frameBytes(bytes) {}
    FILE* file;
    int frameBytes;
    std::vector<uint8_t> buffer;
    std::uint64_t written = 0;        // frames
    std::uint64_t limit = UINT64_MAX; // frames
};

// Converts count input frames (none to drain) and appends the result to out,
// up to its limit.
bool ConvertChunk(SwrContext* swr, const uint8_t* in, int count, Output& out) {
    for (;;) {
        const int capacity = swr_get_out_samples(swr, count);
        if (capacity <= 0)
            return true;
        out.buffer.resize(size_t(capacity) * out.frameBytes);
        uint8_t* dst = out.buffer.data();
        const uint8_t* src[] = {in};
        const int got = swr_convert(swr, &dst, capacity, in ? src : nullptr, count);
        if (got < 0)
            return false;
        const size_t frames = std::min<std::uint64_t>(got, out.limit - out.written);
        if (fwrite(dst, out.frameBytes, frames, out.file) != frames)
            return false;
        out.written += frames;
        if (in || got == 0)
            return true;
    }
}

// The resampler holds back the last frames (all of a very short input), and
// its own flush does not give them all back: silence past the end pushes them
// through, and the result is cut to the input's length at the new rate.
bool ConvertTail(SwrContext* swr, AVSampleFormat format, int channels, std::uint64_t length,
                 Output& out) {
    std::vector<uint8_t> silence(size_t(av_get_bytes_per_sample(format)) * channels *
                                 kTailPaddingFrames);
    uint8_t* planes[] = {silence.data()};
    av_samples_set_silence(planes, 0, kTailPaddingFrames, channels, format);
    out.limit = std::max(length, out.written);
    return ConvertChunk(swr, silence.data(), kTailPaddingFrames, out) &&
           ConvertChunk(swr, nullptr, 0, out);
}

} // namespace

bool ConvertRawPcm(const SStringW& inPath, int inRate, int inChannels, int inFormat,
                   const SStringW& outPath, int outRate, int outChannels, int outFormat,
                   const std::function<bool()>& keepGoing) {
    // The bounds also keep the one-second buffers below a few megabytes.
    if (!IsProcessableFormat(inRate, inChannels) || !IsProcessableFormat(outRate, outChannels) ||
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
    Output converted{out.get(), av_get_bytes_per_sample(outSampleFormat) * outChannels};
    std::vector<uint8_t> chunk(size_t(inFrameBytes) * inRate * kChunkSeconds);
    std::uint64_t inFrames = 0;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), in.get())) >= size_t(inFrameBytes)) {
        if (keepGoing && !keepGoing())
            return false;
        const int frames = static_cast<int>(n / inFrameBytes);
        inFrames += frames;
        if (!ConvertChunk(swr.get(), chunk.data(), frames, converted))
            return false;
    }
    const auto length = static_cast<std::uint64_t>(
        av_rescale_rnd(static_cast<std::int64_t>(inFrames), outRate, inRate, AV_ROUND_NEAR_INF));
    if (ferror(in.get()) || !ConvertTail(swr.get(), inSampleFormat, inChannels, length, converted))
        return false;
    return CloseChecked(out);
}
