#pragma once
// The export's encode loop: reads the working file, converts it to the encoder's
// format through a FIFO and sends whole encoder frames, so every sample is
// encoded exactly once.
#include "engine/codec/CMediaInfo.h"
#include "engine/codec/FfmpegPtr.h"

#include <cstdint>
#include <vector>

class CStreamEncoder {
public:
    // All three outlive the encoder; counter stamps each frame and grows by the
    // samples sent.
    CStreamEncoder(AVFormatContext* output, AVCodecContext* codec, AVStream* stream,
                   int64_t& counter)
        : m_output(output), m_codec(codec), m_stream(stream), m_counter(counter) {}
    ~CStreamEncoder() { FreePlanes(); }
    CStreamEncoder(const CStreamEncoder&) = delete;
    CStreamEncoder& operator=(const CStreamEncoder&) = delete;

    bool Open(const SStringW& workingPath, const CMediaInfo& info);
    // Frames read by this call; 0 at the end of the input; -1 on a failure.
    int64_t ReadChunk();
    // Drains the resampler and the encoder into the muxer. False on a failure, and
    // when the input gave the encoder no sample.
    bool Finish();

    uint64_t TotalBytes() const { return m_totalBytes; }
    uint64_t BytesRead() const { return m_bytesRead; }
    // Why the last call failed, as the user reads it.
    const wchar_t* Error() const { return m_error; }

private:
    bool Convert(const uint8_t* in, int frames);
    bool ReservePlanes(int samples);
    bool PadTail();
    bool PushLookAhead();
    bool SendFrames(int minimum);
    bool Send(AVFrame* frame);
    bool Fail(const wchar_t* reason) {
        m_error = reason;
        return false;
    }
    void FreePlanes() {
        if (!m_planes.empty())
            av_freep(&m_planes[0]);
    }

    AVFormatContext* m_output;
    AVCodecContext* m_codec;
    AVStream* m_stream;
    int64_t& m_counter;
    std::vector<char> m_readBuffer; // outlives m_in, which flushes into it on close
    FilePtr m_in;
    SwrPtr m_swr;
    FifoPtr m_fifo;
    FramePtr m_frame;
    PacketPtr m_packet;
    AVSampleFormat m_inFormat = AV_SAMPLE_FMT_NONE;
    int m_inChannels = 0;
    int m_inRate = 0;
    int m_frameSize = 0;
    int m_inFrameBytes = 0;
    std::vector<uint8_t> m_chunk;
    std::vector<uint8_t*> m_planes;
    int m_planeCapacity = 0;
    uint64_t m_totalBytes = 0;
    uint64_t m_bytesRead = 0;
    // Samples the input stands for at the encoder's rate, and those converted so
    // far: the resampler's tail is cut where the input ends.
    int64_t m_outLimit = INT64_MAX;
    int64_t m_converted = 0;
    const wchar_t* m_error = L"";
};
