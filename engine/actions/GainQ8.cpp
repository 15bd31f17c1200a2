/*
 * Scales 16-bit samples by a gain in 256ths, rounding and saturating, for single buffers and for
 * whole files.
 */
#include "engine/actions/GainQ8.h"

#include "engine/actions/ActionFile.h"

#include <vector>

std::int16_t Clip16(std::int64_t v) {
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<std::int16_t>(v);
}

void ApplyGainQ8(std::int16_t* out, const std::int16_t* in, int count, int gain) {
    for (int i = 0; i < count; ++i) {
        // 64-bit product: a large gain must saturate, never wrap.
        const std::int64_t v = (static_cast<std::int64_t>(gain) * in[i] + 128) >> 8;
        out[i] = Clip16(v);
    }
}

int VolumeGainQ8(int percent) {
    return static_cast<int>(percent / 100.0 * 255);
}

bool ApplyGainToFile(const std::wstring& target, const std::wstring& source, int percent,
                     const std::function<bool()>& keepGoing) {
    constexpr std::size_t kChunkSamples = 262144;
    // Unlike VolumeGainQ8 this scales by 256, so 100 % gives 256 and leaves each sample unchanged.
    const int gain = static_cast<int>(percent / 100.0 * 256);
    FilePtr in = OpenFile(source, "rb");
    FilePtr out = OpenFile(target, "wb");
    bool ok = in && out;
    std::vector<std::int16_t> inBuf(kChunkSamples), outBuf(kChunkSamples);
    while (ok && (!keepGoing || keepGoing())) {
        // fread counts 2-byte samples, so an odd trailing byte is dropped.
        const std::size_t samples = std::fread(inBuf.data(), 2, kChunkSamples, in.get());
        if (samples == 0)
            break;
        ApplyGainQ8(outBuf.data(), inBuf.data(), static_cast<int>(samples), gain);
        ok = std::fwrite(outBuf.data(), 2, samples, out.get()) == samples;
    }
    // keepGoing is asked again after the loop, so a stop seen as the loop ends still fails and the
    // target is removed.
    ok = ok && !std::ferror(in.get()) && (!keepGoing || keepGoing());
    ok = CloseChecked(out) && ok;
    if (!ok)
        RemoveFile(target);
    return ok;
}
