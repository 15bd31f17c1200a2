#pragma once
// A fixed 8-bit fixed-point gain as a frame processor.
#include "engine/actions/IFrameProcessor.h"

class CGainProcessor : public IFrameProcessor {
public:
    CGainProcessor(int gain, int channels) : m_gain(gain), m_channels(channels) {}
    bool Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                 const KeepGoing& keepGoing) override;
    bool Flush(const FrameSink&, const KeepGoing&) override { return true; }

private:
    int m_gain;
    int m_channels;
};
