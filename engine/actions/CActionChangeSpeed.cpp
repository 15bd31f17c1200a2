#include "engine/actions/CActionChangeSpeed.h"

int CActionChangeSpeed::Do() {
    constexpr unsigned kChunkFrames = 131072;
    if (!m_resampler.Create(ratio, Channels()))
        return Fail();
    return RunStream(m_resampler, L"MSpeedOut", kChunkFrames, true);
}
