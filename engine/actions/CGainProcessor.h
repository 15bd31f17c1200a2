#pragma once
// A fixed 8-bit fixed-point gain as a frame processor.
#include "engine/actions/IFrameProcessor.h"

#include <vector>

class CGainProcessor : public IFrameProcessor {
public:
    CGainProcessor(int gain, int channels) : m_gain(gain), m_channels(channels) {}
    bool Process(const std::int16_t* in, std::size_t frames, const FrameSink& sink,
                 const KeepGoing& keepGoing) override;
    bool Flush(const FrameSink&, const KeepGoing&) override { return true; }

private:
    int m_gain;
    int m_channels;
    std::vector<std::int16_t> m_out;
};
