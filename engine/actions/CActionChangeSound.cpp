/*
 * Streams the selection through a gain processor and splices the scaled frames back in place of
 * it.
 */
#include "engine/actions/CActionChangeSound.h"

#include "engine/actions/CGainProcessor.h"

int CActionChangeSound::Do() {
    // The chunk counts samples, so it is split among the channels: 131072 samples are 65536 stereo
    // frames.
    constexpr unsigned kChunkSamples = 131072;
    const int channels = std::max(Channels(), 1);
    CGainProcessor processor(gain, channels);
    return RunStream(processor, L"SoundOut", kChunkSamples / channels, false);
}
