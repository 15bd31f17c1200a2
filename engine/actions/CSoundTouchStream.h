#pragma once
// SoundTouch tempo or pitch change on interleaved 16-bit frames. The library
// works on floats here: samples are scaled in and saturated on the way out.
#include "engine/actions/IFrameProcessor.h"

#include <memory>
#include <vector>

// Full scale is 1.0; out-of-range values saturate and NaN becomes silence.
// Rounds to nearest, ties to even.
std::int16_t FloatToPcm16(float v);
// FloatToPcm16 of count values, several at a time: the same bytes.
void FloatsToPcm16(const float* in, std::int16_t* out, std::size_t count);

namespace soundtouch {
class SoundTouch;
}

class CSoundTouchStream : public IFrameProcessor {
public:
    // The dialogs' limits: tempo -95 % .. +500 %, pitch 2^(s/12) from 0.02 to 6.
    static constexpr double kMinTempoPercent = -95.0;
    static constexpr double kMaxTempoPercent = 500.0;
    static constexpr double kMinSemitones = -67.74;
    static constexpr double kMaxSemitones = 31.03;

    // The library refuses higher sample rates.
    static constexpr int kMaxRate = 192000;

    static bool IsTempoAllowed(double percent);
    static bool IsPitchAllowed(double semitones);
    static bool IsChannelCountAllowed(int channels);
    static bool IsRateAllowed(int rate);

    CSoundTouchStream();
    ~CSoundTouchStream() override;
    CSoundTouchStream(const CSoundTouchStream&) = delete;
    CSoundTouchStream& operator=(const CSoundTouchStream&) = delete;

    // False for a channel count or a rate the library refuses.
    bool Setup(int rate, int channels);
    // False for a value outside the limits; call after Setup.
    bool SetTempo(double percent);
    bool SetPitch(double semitones);
    bool Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                 const KeepGoing& keepGoing) override;
    bool Flush(const FrameSink& sink, const KeepGoing& keepGoing) override;

private:
    bool Drain(const FrameSink& sink);

    std::unique_ptr<soundtouch::SoundTouch> m_touch;
    int m_channels = 0;
    bool m_ready = false;
    std::vector<float> m_in;
    std::vector<float> m_out;
    std::vector<std::int16_t> m_pcm;
};
