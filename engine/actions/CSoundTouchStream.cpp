/*
 * Converts interleaved 16-bit frames to floats and feeds them to a SoundTouch instance in blocks
 * of 8,192 frames. After each block it drains every frame the library has ready to the sink as
 * saturated 16-bit samples. Flush pushes out the remainder and clears the instance for the next
 * stream. Setup must succeed before SetTempo, SetPitch, Process or Flush do anything. Library
 * exceptions become false returns.
 */
#include "engine/actions/CSoundTouchStream.h"

#include <soundtouch/SoundTouch.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
constexpr std::size_t kBlockFrames = 8192;
constexpr float kScale = 32768.0f;
} // namespace

std::int16_t FloatToPcm16(float v) {
    // Example: 0.5 scales to 16384, and 1.0 scales to 32768, which then saturates to 32767.
    const float s = std::nearbyint(v * kScale);
    // Written as !(s < 32767) so that NaN also enters this branch, where it is told apart from
    // overflow.
    if (!(s < 32767.0f))
        return std::isnan(s) ? 0 : 32767;
    if (s < -32768.0f)
        return -32768;
    return static_cast<std::int16_t>(s);
}

void FloatsToPcm16(const float* in, std::int16_t* out, std::size_t count) {
    std::size_t i = 0;
#ifdef __SSE2__
    // The conversion rounds to nearest even as nearbyint does under the default
    // rounding mode, and the pack saturates. Only what the pack cannot see is
    // handled before: values from 2^31 on (the conversion's overflow reads as
    // the lowest value) and NaN.
    const __m128 scale = _mm_set1_ps(kScale);
    // Capping at 32767 before conversion keeps large positives and +inf from converting to the
    // lowest int. NaN lanes are zeroed by the ordered-compare mask. Large negatives already
    // convert to the lowest int, which the pack saturates to -32768.
    const __m128 highest = _mm_set1_ps(32767.0f);
    // Eight floats fill one 128-bit store of eight 16-bit samples. The scalar loop below handles
    // the 0 to 7 left over: for a count of 20, it does 16 here and 4 below.
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
        const __m128 b = _mm_mul_ps(_mm_loadu_ps(in + i + 4), scale);
        const __m128i ra = _mm_and_si128(_mm_cvtps_epi32(_mm_min_ps(a, highest)),
                                         _mm_castps_si128(_mm_cmpord_ps(a, a)));
        const __m128i rb = _mm_and_si128(_mm_cvtps_epi32(_mm_min_ps(b, highest)),
                                         _mm_castps_si128(_mm_cmpord_ps(b, b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ra, rb));
    }
#endif
    // Also the whole conversion when SSE2 is not compiled in.
    for (; i < count; ++i)
        out[i] = FloatToPcm16(in[i]);
}

bool CSoundTouchStream::IsTempoAllowed(double percent) {
    return percent >= kMinTempoPercent && percent <= kMaxTempoPercent;
}

bool CSoundTouchStream::IsPitchAllowed(double semitones) {
    return semitones >= kMinSemitones && semitones <= kMaxSemitones;
}

bool CSoundTouchStream::IsChannelCountAllowed(int channels) {
    // The upper bound is the library's compile-time channel limit.
    return channels >= 1 && channels <= SOUNDTOUCH_MAX_CHANNELS;
}

bool CSoundTouchStream::IsRateAllowed(int rate) {
    return rate >= 1 && rate <= kMaxRate;
}

CSoundTouchStream::CSoundTouchStream() = default;

CSoundTouchStream::~CSoundTouchStream() = default;

bool CSoundTouchStream::SetTempo(double percent) {
    if (!m_ready || !IsTempoAllowed(percent))
        return false;
    m_touch->setTempoChange(percent);
    return true;
}

bool CSoundTouchStream::SetPitch(double semitones) {
    if (!m_ready || !IsPitchAllowed(semitones))
        return false;
    m_touch->setPitchSemiTones(semitones);
    return true;
}

bool CSoundTouchStream::Setup(int rate, int channels) {
    // Cleared first, so a rejected or failed Setup leaves every other call returning false instead
    // of using an old instance.
    m_ready = false;
    if (!IsRateAllowed(rate) || !IsChannelCountAllowed(channels))
        return false;
    try {
        m_touch = std::make_unique<soundtouch::SoundTouch>();
        m_touch->setSampleRate(static_cast<unsigned>(rate));
        m_touch->setChannels(static_cast<unsigned>(channels));
    } catch (const std::exception&) {
        m_touch.reset();
        return false;
    }
    m_channels = channels;
    // Holds one block's floats; Process never converts more than kBlockFrames frames at once.
    m_in.resize(kBlockFrames * channels);
    m_ready = true;
    return true;
}

bool CSoundTouchStream::Drain(const FrameSink& sink) {
    for (;;) {
        const unsigned available = m_touch->numSamples();
        if (available == 0)
            return true;
        // available counts frames, and the float buffer needs one value per channel.
        m_out.resize(static_cast<std::size_t>(available) * m_channels);
        const unsigned got = m_touch->receiveSamples(m_out.data(), available);
        // Stopping on 0 received frames keeps the loop from spinning when the count and the
        // receive disagree.
        if (got == 0)
            return true;
        m_pcm.resize(static_cast<std::size_t>(got) * m_channels);
        FloatsToPcm16(m_out.data(), m_pcm.data(), m_pcm.size());
        // A sink that refuses the frames ends the whole Process or Flush with false.
        if (!sink(m_pcm.data(), got))
            return false;
    }
}

bool CSoundTouchStream::Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                                const KeepGoing& keepGoing) {
    if (!m_ready)
        return false;
    try {
        for (std::size_t done = 0; done < frames;) {
            if (!keepGoing())
                return false;
            // Example: 20,000 frames go in as 8,192, 8,192 and then 3,616.
            const std::size_t block = std::min(kBlockFrames, frames - done);
            const std::int16_t* src = in + done * m_channels;
            std::transform(src, src + block * m_channels, m_in.begin(),
                           [](std::int16_t s) { return s / kScale; });
            m_touch->putSamples(m_in.data(), static_cast<unsigned>(block));
            if (!Drain(sink))
                return false;
            done += block;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CSoundTouchStream::Flush(const FrameSink& sink, const KeepGoing& keepGoing) {
    if (!m_ready || !keepGoing())
        return false;
    try {
        m_touch->flush();
        const bool ok = Drain(sink);
        // Cleared even when the sink refused, so no leftover samples reach the next stream.
        m_touch->clear();
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}
