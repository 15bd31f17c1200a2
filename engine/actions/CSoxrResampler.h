#pragma once
// libsoxr stream resampler on interleaved 16-bit frames, very high quality.
#include "engine/actions/IFrameProcessor.h"

#include <soxr.h>

#include <vector>

class CSoxrResampler : public IFrameProcessor {
public:
    CSoxrResampler() = default;
    ~CSoxrResampler() override;
    CSoxrResampler(const CSoxrResampler&) = delete;
    CSoxrResampler& operator=(const CSoxrResampler&) = delete;

    // ratio = output frames per input frame. Replaces any resampler held.
    bool Create(double ratio, int channels);
    bool Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                 const KeepGoing& keepGoing) override;
    bool Flush(const FrameSink& sink, const KeepGoing& keepGoing) override;

private:
    void Release();
    // One soxr_process call; in == nullptr ends the input.
    bool Step(const std::int16_t* in, std::size_t frames, std::size_t& used, std::size_t& made,
              const FrameSink& sink);

    soxr_t m_soxr = nullptr;
    int m_channels = 0;
    std::size_t m_capacity = 0;
    std::vector<std::int16_t> m_out;
};
