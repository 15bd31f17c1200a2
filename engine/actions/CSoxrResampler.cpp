/*
 * Wraps a libsoxr stream that resamples interleaved 16-bit frames by ratio. Input is fed in blocks
 * of 16,384 frames, and each call's output goes straight to the sink from one buffer sized for a
 * block's worth plus slack. Create must succeed before Process or Flush. Flush ends the input and
 * repeats until the library makes nothing more.
 */
#include "engine/actions/CSoxrResampler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::size_t kBlockFrames = 16384;
} // namespace

CSoxrResampler::~CSoxrResampler() {
    Release();
}

void CSoxrResampler::Release() {
    if (m_soxr)
        soxr_delete(m_soxr);
    m_soxr = nullptr;
}

bool CSoxrResampler::Create(double ratio, int channels) {
    Release();
    // Written as !(ratio > 0.0) so that NaN is rejected as well.
    if (!(ratio > 0.0) || !std::isfinite(ratio) || channels < 1)
        return false;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    m_soxr =
        soxr_create(1.0, ratio, static_cast<unsigned>(channels), &error, &io, &quality, nullptr);
    if (error) {
        Release();
        return false;
    }
    m_channels = channels;
    // Example: a ratio of 2 gives 32,768 + 64 = 32,832 frames of output room.
    m_capacity = static_cast<std::size_t>(ratio * kBlockFrames) + 64;
    m_out.assign(m_capacity * channels, 0);
    return m_soxr != nullptr;
}

bool CSoxrResampler::Step(const std::int16_t* in, std::size_t frames, std::size_t& used,
                          std::size_t& made, const FrameSink& sink) {
    used = made = 0;
    // With a null input, the library treats the input as ended and no used count is asked for.
    if (soxr_process(m_soxr, in, frames, in ? &used : nullptr, m_out.data(), m_capacity, &made))
        return false;
    return made == 0 || sink(m_out.data(), made);
}

bool CSoxrResampler::Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                             const KeepGoing& keepGoing) {
    if (!m_soxr)
        return false;
    std::size_t done = 0;
    while (done < frames) {
        if (!keepGoing())
            return false;
        const std::size_t block = std::min(kBlockFrames, frames - done);
        std::size_t fed = 0, used = 0, made = 0;
        // Keep stepping until the block is consumed and the output drained.
        do {
            if (!Step(in + (done + fed) * m_channels, block - fed, used, made, sink))
                return false;
            // Input left that the library neither took nor turned into output: stuck.
            // A block already taken whose last output filled the buffer just ends here.
            if (used == 0 && made == 0 && fed < block)
                return false;
            fed += used;
        } while (fed < block || made == m_capacity);
        done += block;
    }
    return true;
}

bool CSoxrResampler::Flush(const FrameSink& sink, const KeepGoing& keepGoing) {
    if (!m_soxr)
        return false;
    std::size_t used = 0, made = 0;
    do {
        if (!keepGoing() || !Step(nullptr, 0, used, made, sink))
            return false;
    } while (made > 0);
    return true;
}
