/*
 * Builds the inputs and checks for the codec tests: a temporary folder removed with all its
 * contents, sample generators that give the same values on every run, writers for raw PCM, WAV and
 * a NUT file with video and audio, and an FFmpeg reader that decodes a file back. Samples are
 * interleaved int16 at index frame × channels + channel. Paths travel as wide strings and are
 * narrowed through std::filesystem where a C API needs a char path.
 */
#include "CodecTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace fs = std::filesystem;

CTempDir::CTempDir() {
    // mkdtemp: a name no other test run can hold at the same time
    std::string pattern = (fs::temp_directory_path() / "tme-codec-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder; if it fails, m_path is left
    // unset.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing inside a destructor, where an
    // exception would terminate the test run.
    fs::remove_all(m_path, ec);
}

std::wstring CTempDir::operator/(const std::string& name) const {
    return (m_path / name).wstring();
}

std::vector<std::string> CTempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted for tests to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

int16_t TestSample(int64_t frame, int channel) {
    // For nonnegative frames the value stays within -10000..9999. Each channel steps by 37 ×
    // (channel + 1) per frame and wraps. Example: frame 1 on channel 1 gives 74 - 10000 = -9926,
    // and frame 300 on channel 0 gives 11100 - 10000 = 1100.
    return static_cast<int16_t>(((frame * (channel + 1) * 37) % 20000) - 10000);
}

std::vector<int16_t> TestSamples(int64_t frames, int channels) {
    std::vector<int16_t> samples(size_t(frames) * channels);
    // Frame f's samples sit at f × channels through f × channels + channels - 1.
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * channels + c] = TestSample(f, c);
    return samples;
}

namespace {

std::vector<int16_t> Sines(int64_t frames, int channels, double amplitude,
                           const std::function<double(int64_t frame, int channel)>& phase) {
    // Amplitude 1 gives peaks of ±32767, which fit int16. The phase callback decides the waveform
    // for each frame and channel.
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * channels + c] =
                static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(phase(f, c))));
    return samples;
}

} // namespace

std::vector<int16_t> ToneSamples(int64_t frames, int channels, int rate, double amplitude) {
    // Every channel gets the same phase, 440 cycles per second at the given rate; at 44100 Hz one
    // cycle takes about 100.2 frames.
    return Sines(frames, channels, amplitude,
                 [rate](int64_t f, int) { return 2 * M_PI * 440 * f / rate; });
}

std::vector<int16_t> SweepSamples(int64_t frames, int channels, int rate) {
    return Sines(frames, channels, 0.9, [rate](int64_t f, int c) {
        // t is seconds from the start. The phase 2π·f0·t·(1 + 20t) has instantaneous frequency
        // f0·(1 + 40t), with f0 = 100 + 10 × channel, so channel 0 starts at 100 Hz and reaches
        // 4100 Hz after one second.
        const double t = double(f) / rate;
        return 2 * M_PI * (100 + 10 * c) * t * (1 + 20 * t);
    });
}

std::string Narrow(const std::wstring& path) {
    return fs::path(path).string();
}

void WriteRaw(const std::wstring& path, const std::vector<int16_t>& samples) {
    std::ofstream out(fs::path(path), std::ios::binary);
    // Bytes are written in host order with no header, two per sample.
    out.write(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    ASSERT_TRUE(out.good());
}

std::vector<int16_t> ReadRaw(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A trailing odd byte is dropped by the division, and memcpy is skipped for an empty file,
    // since data() may then be null.
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

namespace {

template <class T> void Put(std::ofstream& out, T value) {
    // Writes the value's bytes as they lie in memory, so the field width comes from T; callers
    // name T where the width matters.
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutSample(std::ofstream& out, int formatTag, int bits, int16_t s) {
    // Tag 3 writes float s / 32768, within [-1, 1). 8-bit WAV is unsigned, so the top byte is
    // offset by 128 (-32768 → 0, 0 → 128, 32767 → 255). 32-bit shifts the sample into the high 16
    // bits (1 → 65536). Anything else writes the int16 as it is.
    if (formatTag == 3)
        Put(out, static_cast<float>(s) / 32768.0f);
    else if (bits == 8)
        Put(out, static_cast<uint8_t>((s >> 8) + 128));
    else if (bits == 32)
        Put(out, static_cast<int32_t>(s) * 65536);
    else
        Put(out, s);
}

} // namespace

void WriteWav(const std::wstring& path, int rate, int channels, int formatTag, int bits,
              const std::vector<int16_t>& samples) {
    std::ofstream out(fs::path(path), std::ios::binary);
    // Payload size in bytes; for example, 220500 samples at 16 bits give 441000.
    const uint32_t dataBytes = uint32_t(samples.size()) * (bits / 8);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes. The WAVE tag (4 bytes), the fmt chunk
    // (24) and the data chunk header (8) make 36, and the payload is added to that.
    Put<uint32_t>(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put<uint32_t>(out, 16);
    Put<uint16_t>(out, uint16_t(formatTag));
    Put<uint16_t>(out, uint16_t(channels));
    Put<uint32_t>(out, uint32_t(rate));
    // For 22050 Hz mono 16-bit, the byte rate is 44100 and the block align is 2 bytes per frame.
    Put<uint32_t>(out, uint32_t(rate * channels * bits / 8));
    Put<uint16_t>(out, uint16_t(channels * bits / 8));
    Put<uint16_t>(out, uint16_t(bits));
    out.write("data", 4);
    Put<uint32_t>(out, dataBytes);
    for (int16_t s : samples)
        PutSample(out, formatTag, bits, s);
}

namespace {

bool WritePacket(AVFormatContext* fmt, int stream, const void* data, int size, int64_t pts) {
    AVPacket* pkt = av_packet_alloc();
    // av_new_packet allocates a payload of size bytes, filled below; a failed allocation at either
    // step returns false.
    bool ok = pkt && av_new_packet(pkt, size) == 0;
    if (ok) {
        std::memcpy(pkt->data, data, size_t(size));
        pkt->stream_index = stream;
        pkt->pts = pkt->dts = pts;
        // Every packet is flagged as a keyframe.
        pkt->flags |= AV_PKT_FLAG_KEY;
        ok = av_interleaved_write_frame(fmt, pkt) >= 0;
    }
    // The packet is freed on every path, whether the write worked or not.
    av_packet_free(&pkt);
    return ok;
}

} // namespace

bool WriteVideoFile(const std::wstring& path, int rate, int channels,
                    const std::vector<int16_t>& samples, bool asFloat) {
    const int sampleBytes = asFloat ? 4 : 2;
    std::vector<uint8_t> data(samples.size() * sampleBytes);
    // In float mode each sample is stored as s / 32768 in 4 bytes; otherwise the int16 bytes are
    // copied unchanged. Either way, data matches the audio stream's codec.
    for (size_t i = 0; i < samples.size(); ++i) {
        const float f = samples[i] / 32768.0f;
        std::memcpy(&data[i * sampleBytes], asFloat ? static_cast<const void*>(&f) : &samples[i],
                    sampleBytes);
    }
    AVFormatContext* fmt = nullptr;
    // The muxer is chosen by name rather than from the path's extension.
    if (avformat_alloc_output_context2(&fmt, nullptr, "nut", Narrow(path).c_str()) < 0)
        return false;
    AVStream* video = avformat_new_stream(fmt, nullptr);
    video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    video->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    video->codecpar->format = AV_PIX_FMT_GRAY8;
    // A 16×16 grey raw picture stream at three pictures per second. It is created first, so it
    // takes stream index 0 and audio comes after it.
    video->codecpar->width = video->codecpar->height = 16;
    video->time_base = {1, 3};
    AVStream* audio = nullptr;
    // With no samples, the file holds only the video stream and has no audio at all.
    if (!samples.empty()) {
        audio = avformat_new_stream(fmt, nullptr);
        audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        audio->codecpar->codec_id = asFloat ? AV_CODEC_ID_PCM_F32LE : AV_CODEC_ID_PCM_S16LE;
        audio->codecpar->sample_rate = rate;
        av_channel_layout_default(&audio->codecpar->ch_layout, channels);
        audio->codecpar->bits_per_coded_sample = sampleBytes * 8;
        audio->codecpar->block_align = channels * sampleBytes;
        audio->time_base = {1, rate};
    }
    bool ok = avio_open(&fmt->pb, Narrow(path).c_str(), AVIO_FLAG_WRITE) >= 0 &&
              avformat_write_header(fmt, nullptr) >= 0;
    const std::vector<uint8_t> picture(16 * 16, 128);
    // max keeps a zero channel count from dividing by zero.
    const int64_t frames = int64_t(samples.size()) / std::max(channels, 1);
    // Three pieces: one picture each, and a third of the audio beside it.
    for (int64_t piece = 0; ok && piece < 3; ++piece) {
        // Timestamps are rescaled into each stream's time_base after avformat_write_header, which
        // may have changed the time_base set above.
        ok = WritePacket(fmt, video->index, picture.data(), int(picture.size()),
                         av_rescale_q(piece, {1, 3}, video->time_base));
        // The audio is split by frame, not by sample, so no frame is cut. For example, 10 frames
        // give pieces 0–3, 3–6 and 6–10.
        const int64_t from = frames * piece / 3, to = frames * (piece + 1) / 3;
        if (ok && audio && to > from)
            ok = WritePacket(fmt, audio->index, data.data() + from * channels * sampleBytes,
                             int((to - from) * channels * sampleBytes),
                             av_rescale_q(from, {1, rate}, audio->time_base));
    }
    // The trailer is written only if every earlier step worked, and the output and context are
    // released either way.
    ok = ok && av_write_trailer(fmt) >= 0;
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

DecodedAudio DecodeAudio(const std::wstring& path, bool keepSamples) {
    DecodedAudio result;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, Narrow(path).c_str(), nullptr, nullptr) < 0)
        return result;
    int index = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0)
        index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&fmt);
        return result;
    }
    const AVCodecParameters* par = fmt->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    avcodec_open2(ctx, codec, nullptr);
    result.format = fmt->iformat->name;
    result.codec = codec->name;
    // Rate and channels come from the stream parameters, before any decoding.
    result.rate = par->sample_rate;
    result.channels = par->ch_layout.nb_channels;
    SwrContext* swr = nullptr;
    // Converts to interleaved s16 at the decoder's own layout and rate, so each call gives back as
    // many frames as it is given.
    swr_alloc_set_opts2(&swr, &ctx->ch_layout, AV_SAMPLE_FMT_S16, ctx->sample_rate, &ctx->ch_layout,
                        ctx->sample_fmt, ctx->sample_rate, 0, nullptr);
    swr_init(swr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes every frame the decoder has ready. frames counts samples per channel, so a stereo
    // frame of 1024 samples per channel adds 1024.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            result.frames += frame->nb_samples;
            if (keepSamples) {
                size_t at = result.samples.size();
                // Room for the new frame is appended after what earlier frames left, and swr
                // writes straight into it.
                result.samples.resize(at + size_t(frame->nb_samples) * result.channels);
                uint8_t* out = reinterpret_cast<uint8_t*>(result.samples.data() + at);
                swr_convert(swr, &out, frame->nb_samples,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            }
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        // Packets of other streams, such as the picture stream from WriteVideoFile, are dropped
        // without decoding.
        if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0)
            drain();
        av_packet_unref(pkt);
    }
    // The null packet puts the decoder into draining, so the last drain collects the frames it
    // still holds.
    avcodec_send_packet(ctx, nullptr);
    drain();
    // ok is set once the file has been read to its end.
    result.ok = true;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return result;
}
