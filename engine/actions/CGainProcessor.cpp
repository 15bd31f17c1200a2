#include "engine/actions/CGainProcessor.h"

#include "engine/actions/GainQ8.h"

bool CGainProcessor::Process(const std::int16_t* in, std::size_t frames, const FrameSink& sink,
                             const KeepGoing& keepGoing) {
    if (!keepGoing())
        return false;
    m_out.resize(frames * m_channels);
    ApplyGainQ8(m_out.data(), in, static_cast<int>(m_out.size()), m_gain);
    return sink(m_out.data(), frames);
}
