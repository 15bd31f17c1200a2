#pragma once
// A streaming processor of interleaved 16-bit frames (resampler, time stretcher).
// Input is fed in small blocks so a cancel is noticed within one block.
#include <cstddef>
#include <cstdint>
#include <functional>

class IFrameProcessor {
public:
    // Receives produced frames; false (a failed write) stops the processor.
    using FrameSink = std::function<bool(const std::int16_t* frames, std::size_t count)>;
    // Asked before every block; false stops the processor.
    using KeepGoing = std::function<bool()>;

    virtual ~IFrameProcessor() = default;
    // May change the input frames in place. False when stopped, when the sink
    // failed or the library reported an error.
    virtual bool Process(std::int16_t* in, std::size_t frames, const FrameSink& sink,
                         const KeepGoing& keepGoing) = 0;
    // Ends the input and hands out everything still held.
    virtual bool Flush(const FrameSink& sink, const KeepGoing& keepGoing) = 0;
};
