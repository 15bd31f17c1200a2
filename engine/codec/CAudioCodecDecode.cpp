/*
 * Decodes the first audio stream of a source file into a working file of interleaved signed 16-bit
 * samples at the stream's own rate and channel count, and fills the caller's CMediaInfo.
 * DecodeToRawPcm builds one CPcmDecoder per call and needs Open before Run: Open picks the stream,
 * checks the limits, opens the decoder, records the format and a length estimate and opens the
 * buffered output. Run reads packets and decodes them, writing each frame straight through when it
 * is already packed 16-bit at the stream's format, otherwise through a resampler that is drained
 * at the end. The codec's running flag is read between packets, and a failure leaves a reason for
 * the user in m_reason.
 */
#include "engine/codec/AudioLimits.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/CWriteBehind.h"
#include "engine/codec/FfmpegPtr.h"
#include "engine/codec/ImportErrors.h"
#include "foundation/TextConvert.h"

#include <vector>

namespace {

// The working file is written behind the decode through a few buffers of 1 MiB.
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kWriteBuffers = 4;

// Opens the decoder with its own threads where the codec has them (frame
// threads for flac), as many as the machine has cores, as ffmpeg does.
bool OpenThreaded(AVCodecContext* decoder, const AVCodec* codec) {
    decoder->thread_count = 0;
    return avcodec_open2(decoder, codec, nullptr) >= 0;
}

// One decode from source to working file; every resource is owned here.
class CPcmDecoder {
public:
    // running and info are references that must outlive the decoder, as they do in DecodeToRawPcm;
    // handler is null when no progress is wanted.
    CPcmDecoder(const std::atomic<bool>& running, IProgressHandler* handler, CMediaInfo& info)
        : m_running(running), m_handler(handler), m_info(info) {}
    // Both layouts start zeroed, so this is harmless when Open gave up before filling them; the
    // other resources free themselves through their smart pointers.
    ~CPcmDecoder() {
        av_channel_layout_uninit(&m_swrLayout);
        av_channel_layout_uninit(&m_outLayout);
    }
    // Copies are refused because two objects would free the same FFmpeg contexts and layouts.
    CPcmDecoder(const CPcmDecoder&) = delete;
    CPcmDecoder& operator=(const CPcmDecoder&) = delete;

    bool Open(const SStringW& source, const SStringW& workingPath);
    bool Run();
    // Why Open or Run failed, as the user reads it.
    const wchar_t* Reason() const { return m_reason; }

private:
    bool DecodePacket(const AVPacket* packet);
    bool WriteFrame(const AVFrame* frame);
    bool Convert(const AVFrame* frame);
    bool Drain(int inSamples, const uint8_t* const* in);
    bool Write(const void* data, size_t bytes);
    bool Fail(const wchar_t* reason) {
        m_reason = reason;
        return false;
    }
    void Report(uint64_t done, uint64_t total);

    const std::atomic<bool>& m_running;
    IProgressHandler* m_handler;
    CMediaInfo& m_info;
    SStringW m_source;
    InputContextPtr m_input;
    CodecContextPtr m_decoder;
    FramePtr m_frame{av_frame_alloc()};
    int m_stream = -1;
    // Frames expected from the container or stream duration; 0 when neither is known, and then
    // progress has no total until the end.
    int64_t m_estimate = 0;
    uint64_t m_done = 0;
    CProgressThrottle m_throttle;
    CWriteBehind m_out{kWriteBuffer, kWriteBuffers};
    // The resampler follows the frames' own format, which may change mid-stream;
    // its output is always the stream's layout, as the working file holds it.
    AVChannelLayout m_outLayout{};
    SwrPtr m_swr;
    AVChannelLayout m_swrLayout{};
    // The input format, rate and layout the current resampler was built for; Convert compares each
    // frame against them.
    int m_swrFormat = -1;
    int m_swrRate = 0;
    std::vector<uint8_t> m_converted;
    // Any failure that does not call Fail, such as an unreadable file, a missing decoder or a
    // decoder error, is reported with this default reason.
    const wchar_t* m_reason = kImportNotAudio;
};

bool CPcmDecoder::Open(const SStringW& source, const SStringW& workingPath) {
    m_source = source;
    m_input = OpenInputFile(source);
    if (!m_input)
        return false;
    AVFormatContext* raw = m_input.get();
    // Only the first audio stream is kept; every other stream, later audio streams included, is
    // discarded so the demuxer skips its packets.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (m_stream < 0 && raw->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_stream = static_cast<int>(i);
        else
            raw->streams[i]->discard = AVDISCARD_ALL;
    }
    if (m_stream < 0)
        return Fail(kImportNoAudio);
    const AVStream* stream = raw->streams[m_stream];
    const AVCodecParameters* par = stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return false;
    if (!IsProcessableFormat(par->sample_rate, par->ch_layout.nb_channels))
        return Fail(kImportBeyondLimits);
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), par) < 0 ||
        !OpenThreaded(m_decoder.get(), codec))
        return false;
    // A layout without a channel order is replaced by the default one for its count, so the
    // resampler always gets a concrete output layout.
    if (par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        m_outLayout = DefaultLayout(par->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&m_outLayout, &par->ch_layout) < 0)
        return false;
    // The bit depth is the source's sample size: a float stream gives 4 x 8 = 32. Convert sets it
    // to 16 once any frame is resampled.
    m_info.SetFormat(par->sample_rate,
                     av_get_bytes_per_sample(static_cast<AVSampleFormat>(par->format)) * 8,
                     par->ch_layout.nb_channels, 0);
    // The container duration is in AV_TIME_BASE units (microseconds): 180,000,000 at 44100 Hz
    // rescales to 7,938,000 frames.
    if (raw->duration > 0)
        m_estimate = av_rescale(raw->duration, par->sample_rate, AV_TIME_BASE);
    else if (stream->duration > 0)
        m_estimate = av_rescale_q(stream->duration, stream->time_base, {1, par->sample_rate});
    return m_out.Open(workingPath) || Fail(kImportWriteFailed);
}

bool CPcmDecoder::Run() {
    PacketPtr packet(av_packet_alloc());
    if (!packet || !m_frame)
        return false;
    // A read error in mid-file ends the input: what was read is kept.
    while (av_read_frame(m_input.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == m_stream;
        const bool ok = !ours || DecodePacket(packet.get());
        av_packet_unref(packet.get());
        if (!ok || !KeepGoing(m_running))
            return false;
    }
    // A null packet flushes the decoder; the resampler, if one was ever made, then gives up the
    // samples it still delays.
    if (!DecodePacket(nullptr) || (m_swr && !Drain(0, nullptr)))
        return false;
    if (!m_out.Close())
        return Fail(kImportWriteFailed);
    // Without an estimate the frames written become the total, so the last report reads done equal
    // to total.
    const uint64_t total = m_estimate > 0 ? static_cast<uint64_t>(m_estimate) : m_done;
    if (m_handler && m_throttle.Finish())
        m_handler->OnDecodeProgress(m_source, total, total);
    return true;
}

bool CPcmDecoder::DecodePacket(const AVPacket* packet) {
    // A damaged packet is dropped; decoding goes on with the next one.
    if (avcodec_send_packet(m_decoder.get(), packet) < 0 && packet)
        return true;
    while (avcodec_receive_frame(m_decoder.get(), m_frame.get()) >= 0) {
        const bool ok = WriteFrame(m_frame.get());
        av_frame_unref(m_frame.get());
        if (!ok)
            return false;
    }
    return true;
}

bool CPcmDecoder::WriteFrame(const AVFrame* frame) {
    m_info.decodedFrames += frame->nb_samples;
    // The direct path needs packed S16 (data[0] holds every channel) and no resampler yet; once
    // one exists every frame goes through it so its delayed samples stay in order. A stereo frame
    // of 1152 samples writes 1152 x 2 x 2 = 4608 bytes.
    const bool direct = frame->format == AV_SAMPLE_FMT_S16 &&
                        frame->sample_rate == m_info.sampleRate &&
                        frame->ch_layout.nb_channels == m_info.channels && !m_swr;
    const bool ok = direct ? Write(frame->data[0], size_t(frame->nb_samples) * m_info.channels * 2)
                           : Convert(frame);
    if (!ok)
        return false;
    m_done += frame->nb_samples;
    Report(m_done, m_estimate);
    return true;
}

bool CPcmDecoder::Convert(const AVFrame* frame) {
    AVChannelLayout layout = frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                                 ? DefaultLayout(frame->ch_layout.nb_channels)
                                 : frame->ch_layout;
    // The resampler is rebuilt on any change of format, rate or layout; the old one is drained
    // first so its delayed samples are written ahead of the new one's.
    if (!m_swr || m_swrFormat != frame->format || m_swrRate != frame->sample_rate ||
        av_channel_layout_compare(&m_swrLayout, &layout) != 0) {
        if (m_swr && !Drain(0, nullptr))
            return false;
        m_swr =
            MakeResampler(layout, static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                          m_outLayout, AV_SAMPLE_FMT_S16, m_info.sampleRate);
        if (!m_swr)
            return false;
        av_channel_layout_uninit(&m_swrLayout);
        av_channel_layout_copy(&m_swrLayout, &layout);
        m_swrFormat = frame->format;
        m_swrRate = frame->sample_rate;
    }
    m_info.bitsPerSample = 16;
    return Drain(frame->nb_samples, frame->extended_data);
}

// Converts in (or, without input, what the resampler still holds) and writes it.
bool CPcmDecoder::Drain(int inSamples, const uint8_t* const* in) {
    for (;;) {
        // swr_get_out_samples gives an upper bound for inSamples of input plus the delayed
        // samples, so one call with input fits in the buffer.
        const int capacity = swr_get_out_samples(m_swr.get(), inSamples);
        if (capacity <= 0)
            return true;
        m_converted.resize(size_t(capacity) * m_info.channels * 2);
        uint8_t* out = m_converted.data();
        const int got =
            swr_convert(m_swr.get(), &out, capacity, const_cast<const uint8_t**>(in), inSamples);
        if (got < 0)
            return false;
        if (!Write(out, size_t(got) * m_info.channels * 2))
            return false;
        // With input one pass is enough; when draining, the loop repeats until the resampler
        // yields no more samples.
        if (in || got == 0)
            return true;
    }
}

bool CPcmDecoder::Write(const void* data, size_t bytes) {
    return m_out.Write(data, bytes) || Fail(kImportWriteFailed);
}

void CPcmDecoder::Report(uint64_t done, uint64_t total) {
    if (m_handler && m_throttle.Due(done, total))
        m_handler->OnDecodeProgress(m_source, done, total);
}

} // namespace

CMediaInfo CAudioCodec::DecodeToRawPcm(const SStringW& source, const SStringW& workingPath,
                                       bool report) {
    CMediaInfo info;
    // With report false the decoder gets no handler and posts no progress.
    CPcmDecoder decoder(m_running, report ? m_handler : nullptr, info);
    m_lastError.clear();
    // A stop before the start fails without opening anything; decoded is only set true after both
    // Open and Run succeed.
    if (!m_running || !decoder.Open(source, workingPath) || !decoder.Run()) {
        m_lastError = decoder.Reason();
        return info;
    }
    info.decoded = true;
    info.workingPath = workingPath;
    info.sourcePath = source;
    return info;
}
