#include "engine/codec/CAudioCodec.h"
#include "engine/codec/CAudioFormat.h"
#include "engine/codec/COutputFile.h"
#include "engine/codec/OpenAudioEncoder.h"
#include "foundation/TextConvert.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kFramesPerRead = 64;      // encoder frames read from the working file at once
constexpr size_t kReadBuffer = 1 << 20; // stdio buffer of the working file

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

// Reads the working file, converts it to the encoder's format through a FIFO and
// sends whole encoder frames, so every sample is encoded exactly once.
class CStreamEncoder {
public:
    CStreamEncoder(AVFormatContext* output, AVCodecContext* codec, AVStream* stream,
                   int64_t& counter)
        : m_output(output), m_codec(codec), m_stream(stream), m_counter(counter) {}
    ~CStreamEncoder() { FreePlanes(); }
    CStreamEncoder(const CStreamEncoder&) = delete;
    CStreamEncoder& operator=(const CStreamEncoder&) = delete;

    bool Open(const SStringW& workingPath, const CMediaInfo& info);
    // Frames read so far; 0 at the end of the input; -1 on a failure.
    int64_t ReadChunk();
    bool Finish();
    uint64_t TotalBytes() const { return m_totalBytes; }
    uint64_t BytesRead() const { return m_bytesRead; }

private:
    bool Convert(const uint8_t* in, int frames);
    bool SendFrames(int minimum);
    bool Send(AVFrame* frame);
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
    int m_frameSize = 0;
    int m_inFrameBytes = 0;
    std::vector<uint8_t> m_chunk;
    std::vector<uint8_t*> m_planes;
    int m_planeCapacity = 0;
    uint64_t m_totalBytes = 0;
    uint64_t m_bytesRead = 0;
};

bool CStreamEncoder::Open(const SStringW& workingPath, const CMediaInfo& info) {
    const AVSampleFormat inFormat = WorkingFormat(info.bitsPerSample);
    if (inFormat == AV_SAMPLE_FMT_NONE || info.channels <= 0 || info.sampleRate <= 0)
        return false;
    m_in = OpenFile(workingPath, "rb");
    struct stat st;
    if (!m_in || fstat(fileno(m_in.get()), &st) != 0)
        return false;
    m_readBuffer.resize(kReadBuffer);
    setvbuf(m_in.get(), m_readBuffer.data(), _IOFBF, m_readBuffer.size());
    m_totalBytes = uint64_t(st.st_size);
    m_swr = MakeResampler(DefaultLayout(info.channels), inFormat, info.sampleRate,
                          m_codec->ch_layout, m_codec->sample_fmt, m_codec->sample_rate);
    m_frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    m_fifo.reset(
        av_audio_fifo_alloc(m_codec->sample_fmt, m_codec->ch_layout.nb_channels, m_frameSize * 2));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_swr || !m_fifo || !m_frame || !m_packet)
        return false;
    m_frame->format = m_codec->sample_fmt;
    m_frame->sample_rate = m_codec->sample_rate;
    m_frame->nb_samples = m_frameSize;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame.get(), 0) < 0)
        return false;
    m_inFrameBytes = av_get_bytes_per_sample(inFormat) * info.channels;
    const int64_t inFrames =
        av_rescale(int64_t(m_frameSize) * kFramesPerRead, info.sampleRate, m_codec->sample_rate);
    m_chunk.resize(size_t(std::max<int64_t>(inFrames, 1)) * m_inFrameBytes);
    return true;
}

int64_t CStreamEncoder::ReadChunk() {
    const size_t n = fread(m_chunk.data(), 1, m_chunk.size(), m_in.get());
    const int frames = static_cast<int>(n / m_inFrameBytes);
    if (frames == 0)
        return ferror(m_in.get()) ? -1 : 0;
    m_bytesRead += uint64_t(frames) * m_inFrameBytes;
    if (!Convert(m_chunk.data(), frames) || !SendFrames(m_frameSize))
        return -1;
    return frames;
}

// Converts frames of working samples (none to drain the resampler) into the FIFO.
bool CStreamEncoder::Convert(const uint8_t* in, int frames) {
    for (;;) {
        const int capacity = swr_get_out_samples(m_swr.get(), frames);
        if (capacity <= 0)
            return true;
        if (capacity > m_planeCapacity) {
            FreePlanes();
            m_planes.assign(size_t(m_codec->ch_layout.nb_channels), nullptr);
            if (av_samples_alloc(m_planes.data(), nullptr, m_codec->ch_layout.nb_channels, capacity,
                                 m_codec->sample_fmt, 0) < 0)
                return false;
            m_planeCapacity = capacity;
        }
        const uint8_t* src[] = {in};
        const int got =
            swr_convert(m_swr.get(), m_planes.data(), capacity, in ? src : nullptr, frames);
        if (got < 0 ||
            av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_planes.data()), got) < got)
            return false;
        if (in || got == 0)
            return true;
    }
}

// Sends FIFO content as frames of the encoder's size while at least minimum is held.
bool CStreamEncoder::SendFrames(int minimum) {
    while (av_audio_fifo_size(m_fifo.get()) >= std::max(minimum, 1)) {
        const int count = std::min(av_audio_fifo_size(m_fifo.get()), m_frameSize);
        if (av_frame_make_writable(m_frame.get()) < 0)
            return false;
        m_frame->nb_samples = count;
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_frame->extended_data),
                               count) < count)
            return false;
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
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(m_codec, m_packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (av_interleaved_write_frame(m_output, m_packet.get()) < 0)
            return false;
    }
}

bool CStreamEncoder::Finish() {
    return Convert(nullptr, 0) && SendFrames(m_frameSize) && SendFrames(1) && Send(nullptr);
}

} // namespace

int CAudioCodec::EncodeRawStream(const SStringW& workingPath, const CMediaInfo& info,
                                 AVFormatContext* output, AVCodecContext* codec,
                                 int64_t& sampleCounter, AVStream* stream, bool flush,
                                 bool report) {
    CStreamEncoder encoder(output, codec, stream, sampleCounter);
    if (!encoder.Open(workingPath, info))
        return 0;
    IProgressHandler* handler = report ? m_handler : nullptr;
    CProgressThrottle throttle;
    int64_t read = 0;
    while (m_running && (read = encoder.ReadChunk()) > 0)
        if (handler && throttle.Due(encoder.BytesRead(), encoder.TotalBytes()))
            handler->OnEncodeProgress(info.sourcePath, encoder.BytesRead(), encoder.TotalBytes());
    if (!m_running || read < 0 || (flush && !encoder.Finish()))
        return 0;
    if (handler && throttle.Finish())
        handler->OnEncodeProgress(info.sourcePath, encoder.TotalBytes(), encoder.TotalBytes());
    return 1;
}

int CAudioCodec::ExportRawPcm(const CMediaInfo& info, const SStringW& workingPath,
                              const SStringW& outputPath, int quality) {
    const std::string output = WideToUtf8(outputPath);
    // FFmpeg knows the ringtone container by the m4a extension.
    const bool ringtone = FormatIdFromExtension(outputPath) == 6;
    const AVOutputFormat* format =
        av_guess_format(nullptr, ringtone ? "output.m4a" : output.c_str(), nullptr);
    if (!format || format->audio_codec == AV_CODEC_ID_NONE)
        return 0;
    COutputFile file(output);
    AVFormatContext* raw = nullptr;
    if (!file.Open() || avformat_alloc_output_context2(&raw, format, nullptr, output.c_str()) < 0)
        return 0;
    OutputContextPtr context(raw);
    context->pb = file.Avio();
    CodecContextPtr codec;
    AVStream* stream = OpenAudioEncoder(format->audio_codec, raw, codec, quality, info);
    if (!stream)
        return 0;
    for (const auto& [key, value] : info.tags)
        av_dict_set(&raw->metadata, WideToUtf8(key).c_str(), WideToUtf8(value).c_str(), 0);
    if (avformat_write_header(raw, nullptr) < 0 || !m_running)
        return 0;
    int64_t counter = 0;
    if (!EncodeRawStream(workingPath, info, raw, codec.get(), counter, stream, true, true) ||
        av_write_trailer(raw) < 0 || !m_running)
        return 0;
    return file.Commit() ? 1 : 0;
}

int CAudioCodec::ConvertFile(const SStringW& source, const SStringW& workingPath,
                             const SStringW& outputPath, int quality) {
    const CMediaInfo info = DecodeToRawPcm(source, workingPath, false);
    const int result = info.decoded ? ExportRawPcm(info, workingPath, outputPath, quality) : 0;
    remove(WideToUtf8(workingPath).c_str());
    return result;
}
