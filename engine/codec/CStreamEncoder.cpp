#include "engine/codec/CStreamEncoder.h"

#include "engine/codec/ExportErrors.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr int kFramesPerRead = 64;      // encoder frames read from the working file at once
constexpr size_t kReadBuffer = 1 << 20; // stdio buffer of the working file
// Silence fed after the input, in input frames per step, so that the resampler
// gives out the samples its filter still holds.
constexpr int kTailStepFrames = 64;
constexpr int kMaxTailSteps = 64;

AVSampleFormat WorkingFormat(int bits) {
    switch (bits) {
    case 8:
        return AV_SAMPLE_FMT_U8;
    case 16:
        return AV_SAMPLE_FMT_S16;
    case 32:
        return AV_SAMPLE_FMT_FLT;
    default:
        return AV_SAMPLE_FMT_NONE;
    }
}

} // namespace

bool CStreamEncoder::Open(const SStringW& workingPath, const CMediaInfo& info) {
    m_inFormat = WorkingFormat(info.bitsPerSample);
    m_inChannels = info.channels;
    m_inRate = info.sampleRate;
    if (m_inFormat == AV_SAMPLE_FMT_NONE || m_inChannels <= 0 || m_inRate <= 0)
        return Fail(kExportCannotRead);
    m_in = OpenFile(workingPath, "rb");
    struct stat st;
    if (!m_in || fstat(fileno(m_in.get()), &st) != 0)
        return Fail(kExportCannotRead);
    m_readBuffer.resize(kReadBuffer);
    setvbuf(m_in.get(), m_readBuffer.data(), _IOFBF, m_readBuffer.size());
    m_totalBytes = uint64_t(st.st_size);
    m_swr = MakeResampler(DefaultLayout(m_inChannels), m_inFormat, m_inRate, m_codec->ch_layout,
                          m_codec->sample_fmt, m_codec->sample_rate);
    m_frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    m_fifo.reset(
        av_audio_fifo_alloc(m_codec->sample_fmt, m_codec->ch_layout.nb_channels, m_frameSize * 2));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_swr || !m_fifo || !m_frame || !m_packet)
        return Fail(kExportNoEncoder);
    m_frame->format = m_codec->sample_fmt;
    m_frame->sample_rate = m_codec->sample_rate;
    m_frame->nb_samples = m_frameSize;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame.get(), 0) < 0)
        return Fail(kExportNoEncoder);
    m_inFrameBytes = av_get_bytes_per_sample(m_inFormat) * m_inChannels;
    const int64_t inFrames =
        av_rescale(int64_t(m_frameSize) * kFramesPerRead, m_inRate, m_codec->sample_rate);
    m_chunk.resize(size_t(std::max<int64_t>(inFrames, kTailStepFrames)) * m_inFrameBytes);
    return true;
}

int64_t CStreamEncoder::ReadChunk() {
    const size_t n = fread(m_chunk.data(), 1, m_chunk.size(), m_in.get());
    const int frames = static_cast<int>(n / m_inFrameBytes);
    if (frames == 0 && ferror(m_in.get())) {
        Fail(kExportCannotRead);
        return -1;
    }
    if (frames == 0)
        return 0;
    m_bytesRead += uint64_t(frames) * m_inFrameBytes;
    if (!Convert(m_chunk.data(), frames) || !SendFrames(m_frameSize))
        return -1;
    return frames;
}

// Converts frames of working samples (none to drain the resampler) into the FIFO,
// keeping nothing beyond the output limit.
bool CStreamEncoder::Convert(const uint8_t* in, int frames) {
    for (;;) {
        const int capacity = swr_get_out_samples(m_swr.get(), frames);
        if (capacity <= 0)
            return true;
        if (!ReservePlanes(capacity))
            return false;
        const uint8_t* src[] = {in};
        const int got =
            swr_convert(m_swr.get(), m_planes.data(), capacity, in ? src : nullptr, frames);
        if (got < 0)
            return Fail(kExportEncodeFailed);
        const int keep = static_cast<int>(std::min<int64_t>(got, m_outLimit - m_converted));
        if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_planes.data()), keep) <
            keep)
            return Fail(kExportEncodeFailed);
        m_converted += keep;
        if (in || got == 0)
            return true;
    }
}

bool CStreamEncoder::ReservePlanes(int samples) {
    if (samples <= m_planeCapacity)
        return true;
    FreePlanes();
    m_planes.assign(size_t(m_codec->ch_layout.nb_channels), nullptr);
    if (av_samples_alloc(m_planes.data(), nullptr, m_codec->ch_layout.nb_channels, samples,
                         m_codec->sample_fmt, 0) < 0)
        return Fail(kExportEncodeFailed);
    m_planeCapacity = samples;
    return true;
}

// An encoder that cannot be drained still holds its look-ahead when the input
// ends; that much silence after the input brings the last samples out.
bool CStreamEncoder::PushLookAhead() {
    const int samples = m_codec->initial_padding;
    if ((m_codec->codec->capabilities & AV_CODEC_CAP_DELAY) || samples <= 0)
        return true;
    if (!ReservePlanes(samples) ||
        av_samples_set_silence(m_planes.data(), 0, samples, m_codec->ch_layout.nb_channels,
                               m_codec->sample_fmt) < 0 ||
        av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_planes.data()), samples) <
            samples)
        return Fail(kExportEncodeFailed);
    return true;
}

// A resampler holds back up to its filter's length; an input shorter than that
// would otherwise never come out. Silence pushes it through, and the limit cuts
// the output where the input ends.
bool CStreamEncoder::PadTail() {
    m_outLimit = av_rescale(int64_t(m_bytesRead / m_inFrameBytes), m_codec->sample_rate, m_inRate);
    uint8_t* silence[] = {m_chunk.data()};
    if (av_samples_set_silence(silence, 0, kTailStepFrames, m_inChannels, m_inFormat) < 0)
        return Fail(kExportEncodeFailed);
    for (int step = 0; step < kMaxTailSteps && m_converted < m_outLimit; ++step)
        if (!Convert(m_chunk.data(), kTailStepFrames))
            return false;
    return Convert(nullptr, 0);
}

// Sends FIFO content as frames of the encoder's size while at least minimum is held.
bool CStreamEncoder::SendFrames(int minimum) {
    while (av_audio_fifo_size(m_fifo.get()) >= std::max(minimum, 1)) {
        const int count = std::min(av_audio_fifo_size(m_fifo.get()), m_frameSize);
        if (av_frame_make_writable(m_frame.get()) < 0)
            return Fail(kExportEncodeFailed);
        m_frame->nb_samples = count;
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_frame->extended_data),
                               count) < count)
            return Fail(kExportEncodeFailed);
        m_frame->pts = m_counter;
        m_counter += count;
        if (!Send(m_frame.get()))
            return false;
    }
    return true;
}

// Sends one frame (none to drain) and writes every packet the encoder has ready.
bool CStreamEncoder::Send(AVFrame* frame) {
    if (avcodec_send_frame(m_codec, frame) < 0)
        return Fail(kExportEncodeFailed);
    for (;;) {
        const int got = avcodec_receive_packet(m_codec, m_packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return Fail(kExportEncodeFailed);
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (av_interleaved_write_frame(m_output, m_packet.get()) < 0)
            return Fail(kExportWriteFailed);
    }
}

bool CStreamEncoder::Finish() {
    if (!PadTail())
        return false;
    if (m_converted == 0)
        return Fail(kExportNoAudio);
    return PushLookAhead() && SendFrames(m_frameSize) && SendFrames(1) && Send(nullptr);
}
