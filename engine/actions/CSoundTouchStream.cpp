#include "engine/actions/CSoundTouchStream.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
constexpr std::size_t kBlockFrames = 8192;
constexpr float kScale = 32768.0f;
} // namespace

std::int16_t FloatToPcm16(float v) {
    const float s = std::nearbyint(v * kScale);
    if (!(s < 32767.0f))
        return std::isnan(s) ? 0 : 32767;
    if (s < -32768.0f)
        return -32768;
    return static_cast<std::int16_t>(s);
}

bool CSoundTouchStream::IsTempoAllowed(double percent) {
    return percent >= kMinTempoPercent && percent <= kMaxTempoPercent;
}

bool CSoundTouchStream::IsPitchAllowed(double semitones) {
    return semitones >= kMinSemitones && semitones <= kMaxSemitones;
}

bool CSoundTouchStream::IsChannelCountAllowed(int channels) {
    return channels >= 1 && channels <= SOUNDTOUCH_MAX_CHANNELS;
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
    m_ready = false;
    if (rate < 1 || !IsChannelCountAllowed(channels))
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
    m_in.resize(kBlockFrames * channels);
    m_ready = true;
    return true;
}

bool CSoundTouchStream::Drain(const FrameSink& sink) {
    for (;;) {
        const unsigned available = m_touch->numSamples();
        if (available == 0)
            return true;
        m_out.resize(static_cast<std::size_t>(available) * m_channels);
        const unsigned got = m_touch->receiveSamples(m_out.data(), available);
        if (got == 0)
            return true;
        m_pcm.resize(static_cast<std::size_t>(got) * m_channels);
        std::transform(m_out.begin(), m_out.begin() + m_pcm.size(), m_pcm.begin(), FloatToPcm16);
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
        m_touch->clear();
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}
