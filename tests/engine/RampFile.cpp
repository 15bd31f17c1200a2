/*
 * Builds the interleaved ramp samples for any first frame and channel count, writes them as raw
 * files and wraps the path check.
 */
#include "RampFile.h"

#include "foundation/FileUtil.h"

std::int16_t RampSample(std::uint64_t frame, int channel) {
    // Frame 32768 wraps back to 0, and odd channels are negated, so frame 5 gives 5 and -5.
    const auto level = static_cast<std::int16_t>(frame % 32768);
    return channel % 2 == 0 ? level : static_cast<std::int16_t>(-level);
}

std::vector<std::int16_t> RampSamples(std::uint64_t firstFrame, std::uint64_t frames,
                                      int channels) {
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::uint64_t f = firstFrame; f < firstFrame + frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(RampSample(f, c));
    return samples;
}

void WriteRamp(const std::wstring& path, std::uint64_t frames, int channels) {
    WriteRaw(path, RampSamples(0, frames, channels));
}

bool FileExists(const std::wstring& path) {
    return PathExists(path);
}
