/*
 * Scales each block in place by a fixed 8-bit fixed-point gain over all channels, then hands it to
 * the sink unless stopped.
 */
#include "engine/actions/CGainProcessor.h"

#include "engine/actions/GainQ8.h"

bool CGainProcessor::Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                             const KeepGoing& keepGoing) {
    // Checked before touching the samples, so a stopped run leaves the block unscaled.
    if (!keepGoing())
        return false;
    ApplyGainQ8(in, in, static_cast<int>(frames * m_channels), m_gain);
    return sink(in, frames);
}
