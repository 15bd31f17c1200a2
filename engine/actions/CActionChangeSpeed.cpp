/*
 * Resamples the selection by the speed ratio and splices the resampled frames in as the new
 * selection.
 */
#include "engine/actions/CActionChangeSpeed.h"

int CActionChangeSpeed::Do() {
    constexpr unsigned kChunkFrames = 131072;
    // A ratio or channel count the resampler rejects ends the edit with a reason.
    if (!m_resampler.Create(ratio, Channels())) {
        m_errorText = L"The speed change is out of range.";
        return Fail();
    }
    return RunStream(m_resampler, L"MSpeedOut", kChunkFrames, true);
}
