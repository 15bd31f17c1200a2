/*
 * Answers what FFmpeg's encoders accept, by encoder name: sample rates, channel counts, hardware
 * video encoder names and the nearest listed frame rate, plus small helpers for orientation,
 * sample width and appending files. Each name lookup returns empty, or the wanted value, when
 * FFmpeg lacks the encoder, then gives fixed answers for a few encoders before reading FFmpeg's
 * own lists. Only AppendFile keeps state, a lock shared by all its calls.
 */
#include "engine/codec/EncoderCaps.h"

#include "engine/actions/ActionFile.h"

#include <memory>
#include <mutex>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/rational.h>
}

std::vector<int> GetEncoderSampleRates(const std::string& encoderName) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName.c_str());
    if (!codec)
        return {};
    // These fixed lists are reached only when the encoder is built in, since a missing encoder
    // returned empty above, and they take priority over FFmpeg's lists.
    if (encoderName == "libopencore_amrnb")
        return {8000};
    if (encoderName == "ac3")
        return {32000, 44100, 48000};
    if (encoderName == "wmav2")
        return {8000, 11025, 16000, 22050, 44100};
    // An encoder that lists no rates is offered this common set rather than nothing.
    if (!codec->supported_samplerates)
        return {8000, 11025, 16000, 22050, 44100, 48000, 88200, 96000};
    std::vector<int> rates;
    for (const int* rate = codec->supported_samplerates; *rate; ++rate)
        rates.push_back(*rate);
    return rates;
}

std::vector<int> GetEncoderChannelCounts(const std::string& encoderName) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName.c_str());
    if (!codec)
        return {};
    if (encoderName == "libopencore_amrnb")
        return {1};
    // No layout list, or one whose first entry has zero channels, offers mono and stereo.
    if (!codec->ch_layouts || !codec->ch_layouts[0].nb_channels)
        return {1, 2};
    std::set<int> counts;
    // The list ends at a zero-channel layout; counts above 8 are dropped, and the set merges equal
    // counts and sorts them, e.g. layouts of 1, 2, 2 and 6 channels give {1, 2, 6}.
    for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels; ++layout)
        if (layout->nb_channels <= 8)
            counts.insert(layout->nb_channels);
    return {counts.begin(), counts.end()};
}

std::vector<std::string> GetHardwareVideoEncoders(int codecId) {
    switch (codecId) {
    case AV_CODEC_ID_MPEG2VIDEO:
        return {"mpeg2_qsv"};
    case AV_CODEC_ID_MJPEG:
        return {"mjpeg_qsv"};
    case AV_CODEC_ID_H264:
        return {"h264_nvenc", "h264_amf", "h264_qsv"};
    case AV_CODEC_ID_VP9:
        return {"vp9_qsv"};
    case AV_CODEC_ID_HEVC:
        return {"nvenc_hevc", "hevc_amf", "hevc_qsv"};
    default:
        return {};
    }
}

SFrameRate GetNearestFrameRate(const std::string& encoderName, SFrameRate wanted) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName.c_str());
    // A zero denominator in the first listed rate or in wanted means there is nothing to search or
    // no usable rate, so wanted comes back unchanged.
    if (!codec || !codec->supported_framerates || !codec->supported_framerates[0].den ||
        wanted.den == 0)
        return wanted;
    const int at = av_find_nearest_q_idx({wanted.num, wanted.den}, codec->supported_framerates);
    const AVRational nearest = codec->supported_framerates[at];
    return {nearest.num, nearest.den};
}

SFrameSize MatchOrientation(SFrameSize size, SFrameSize reference) {
    const bool portrait = size.height > size.width;
    const bool referencePortrait = reference.height > reference.width;
    // A square size or reference has no orientation, so nothing turns; otherwise 1920x1080 against
    // 720x1280 becomes 1080x1920.
    const bool square = size.width == size.height || reference.width == reference.height;
    if (square || portrait == referencePortrait)
        return size;
    return {size.height, size.width};
}

int GetSampleFormatBytes(int sampleFormat) {
    // Out-of-range numbers are refused here, before the cast to FFmpeg's enum.
    if (sampleFormat < 0 || sampleFormat >= AV_SAMPLE_FMT_NB)
        return 0;
    return av_get_bytes_per_sample(static_cast<AVSampleFormat>(sampleFormat));
}

bool AppendFile(FILE* out, const SStringW& path) {
    if (!out)
        return false;
    // A single lock for every call, so appends never interleave their chunks, even to different
    // outputs.
    static std::mutex appendLock;
    std::lock_guard lock(appendLock);
    FilePtr in = OpenFile(path, "rb");
    if (!in)
        return false;
    std::vector<char> chunk(1 << 20);
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), in.get())) > 0)
        if (fwrite(chunk.data(), 1, n, out) != n)
            return false;
    // A read error ends the loop the same way the end of the file does, so ferror tells them
    // apart.
    return !ferror(in.get());
}
