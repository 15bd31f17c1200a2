#pragma once
// A linear fade in or out over a known number of frames, as a frame processor.
#include "engine/actions/IFrameProcessor.h"

// Scales frames in place by k / n per frame, k moving by step; returns k after
// the last frame.
std::int64_t ApplyFadeRamp(std::int16_t* samples, std::size_t frames, int channels, std::int64_t k,
                           int step, std::int64_t n);

class CFadeProcessor : public IFrameProcessor {
public:
    CFadeProcessor(bool fadeIn, std::uint64_t frames, int channels);
    bool Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                 const KeepGoing& keepGoing) override;
    bool Flush(const FrameSink&, const KeepGoing&) override { return true; }

private:
    std::int64_t m_k;
    int m_step;
    std::int64_t m_frames;
    int m_channels;
};
