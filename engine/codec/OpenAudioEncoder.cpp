/*
 * Opens an FFmpeg audio encoder for an export and adds its stream to the output. OpenAudioEncoder
 * seeds a codec context from the media info and requested bit rate; ApplyEncoderLists then snaps
 * layout and rate to what the encoder lists, and AdjustForCodec applies per-codec rules that may
 * change rate, layout, bit rate or quality mode. The time base is set only after these steps, from
 * the final rate. The caller's pointer gets the context only once the encoder has opened and its
 * parameters were copied to the stream.
 */
#include "engine/codec/OpenAudioEncoder.h"

#include "engine/codec/EncoderCaps.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// A sample rate at or above this bound, or zero or below, is refused before any encoder is looked
// up.
constexpr double kMaxSampleRate = 2959500.9024;

// Replaces the context's layout with a copy, so the layout passed in can be a temporary such as
// DefaultLayout's result.
void SetLayout(AVCodecContext* ctx, const AVChannelLayout& layout) {
    av_channel_layout_uninit(&ctx->ch_layout);
    av_channel_layout_copy(&ctx->ch_layout, &layout);
}

// A layout the encoder does not list becomes the listed one with the most
// channels it can fill (surround to stereo, not to mono); the first listed when
// every listed layout is wider.
void ChooseListedLayout(const AVCodec* codec, AVCodecContext* ctx) {
    const AVChannelLayout* best = nullptr;
    // An exact match keeps the layout; otherwise the widest listed layout no wider than the
    // current one wins, e.g. 6 channels against a mono and stereo list picks stereo.
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
        if (av_channel_layout_compare(l, &ctx->ch_layout) == 0)
            return;
        if (l->nb_channels <= ctx->ch_layout.nb_channels &&
            (!best || l->nb_channels > best->nb_channels))
            best = l;
    }
    // When every listed layout is wider, e.g. mono against a stereo-only list, the first listed is
    // taken.
    SetLayout(ctx, best ? *best : codec->ch_layouts[0]);
}

void ApplyEncoderLists(const AVCodec* codec, AVCodecContext* ctx) {
    if (codec->ch_layouts && codec->ch_layouts[0].nb_channels)
        ChooseListedLayout(codec, ctx);
    // An unlisted rate becomes the encoder's first listed rate, not the nearest; a list whose
    // first entry is zero counts as no list.
    if (codec->supported_samplerates && codec->supported_samplerates[0]) {
        bool listed = false;
        for (const int* r = codec->supported_samplerates; *r && !listed; ++r)
            listed = *r == ctx->sample_rate;
        if (!listed)
            ctx->sample_rate = codec->supported_samplerates[0];
    }
}

void AdjustMp2(AVCodecContext* ctx) {
    static const int lowRates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int highRates[] = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    // The bit rate is capped at 384 kbit/s and cut to whole kbit/s; a value found in the low list
    // is kept exactly and the sample rate is capped at 24000.
    const int kbps = static_cast<int>(std::min<int64_t>(ctx->bit_rate, 384000) / 1000);
    if (std::find(std::begin(lowRates), std::end(lowRates), kbps) != std::end(lowRates)) {
        ctx->bit_rate = kbps * 1000;
        ctx->sample_rate = std::min(ctx->sample_rate, 24000);
        return;
    }
    // Otherwise the bit rate rounds up to the next high-list step, e.g. 100 kbit/s becomes 112,
    // and a sample rate outside 31999 to 48000 becomes 48000.
    const int* high = std::lower_bound(std::begin(highRates), std::end(highRates), kbps);
    ctx->bit_rate = (high == std::end(highRates) ? highRates[13] : *high) * 1000;
    if (ctx->sample_rate < 31999 || ctx->sample_rate > 48000)
        ctx->sample_rate = 48000;
}

void AdjustMp3(AVCodecContext* ctx) {
    // Low bit rates pull the sample rate down and high ones push it up; exactly 64000 leaves it.
    // E.g. 48 kbit/s at 44100 gives 32000.
    if (ctx->bit_rate < 32000)
        ctx->sample_rate = std::min(ctx->sample_rate, 8000);
    else if (ctx->bit_rate < 64000)
        ctx->sample_rate = std::min(ctx->sample_rate, 32000);
    else if (ctx->bit_rate > 64000)
        ctx->sample_rate = std::max(ctx->sample_rate, 32000);
}

// Below about 20 kbit/s per channel the AC-3 encoder fails in mid-file on steady
// tones ("bit allocation failed"): such a bit rate is raised to the encoder's
// lowest that carries every channel, so no channel is lost.
void AdjustAc3(AVCodecContext* ctx) {
    static const int kbpsSteps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                    192, 224, 256, 320, 384, 448, 512, 576, 640};
    constexpr int kMinKbpsPerChannel = 20;
    // A bit rate no higher than the sample rate drops the sample rate to 32000, the front of the
    // fixed AC-3 list.
    if (ctx->bit_rate <= ctx->sample_rate)
        ctx->sample_rate = GetEncoderSampleRates("ac3").front();
    if (ctx->bit_rate <= 32000 && ctx->ch_layout.nb_channels > 4)
        SetLayout(ctx, DefaultLayout(4));
    const int floor = kMinKbpsPerChannel * ctx->ch_layout.nb_channels;
    // The search ends one step short of the end, so a floor above 576 gets the top step, 640. E.g.
    // 6 channels give a floor of 120 and the step 128, so 96 kbit/s is raised to 128000.
    const int* lowest = std::lower_bound(std::begin(kbpsSteps), std::end(kbpsSteps) - 1, floor);
    ctx->bit_rate = std::max<int64_t>(ctx->bit_rate, int64_t(*lowest) * 1000);
}

// The rate of the list nearest to rate; of two as near, the higher.
int NearestRate(const std::vector<int>& rates, int rate) {
    // Starting from rate itself, an empty list returns rate unchanged.
    int best = rate;
    int64_t bestDistance = INT64_MAX;
    for (const int listed : rates) {
        const int64_t distance = std::llabs(int64_t(listed) - rate);
        if (distance < bestDistance || (distance == bestDistance && listed > best)) {
            best = listed;
            bestDistance = distance;
        }
    }
    return best;
}

// The WMA encoder takes at most two channels, and a WMA file only the rates of
// the encoder list.
void AdjustWma(AVCodecContext* ctx) {
    if (ctx->ch_layout.nb_channels > 2)
        SetLayout(ctx, DefaultLayout(2));
    // Snaps to the nearest listed rate, e.g. 48000 becomes 44100 and 32000 becomes 22050.
    ctx->sample_rate = NearestRate(GetEncoderSampleRates("wmav2"), ctx->sample_rate);
}

void AdjustForCodec(AVCodecID id, AVCodecContext* ctx, int quality) {
    switch (id) {
    case AV_CODEC_ID_AMR_NB:
        SetLayout(ctx, DefaultLayout(1));
        ctx->sample_fmt = AV_SAMPLE_FMT_S16;
        ctx->sample_rate = 8000;
        break;
    case AV_CODEC_ID_MP2:
        AdjustMp2(ctx);
        break;
    case AV_CODEC_ID_MP3:
        AdjustMp3(ctx);
        break;
    case AV_CODEC_ID_AC3:
        AdjustAc3(ctx);
        break;
    case AV_CODEC_ID_WMAV2:
        AdjustWma(ctx);
        break;
    case AV_CODEC_ID_VORBIS:
        // Vorbis encodes in quality mode: the kbit/s argument serves as the quality scale, and the
        // bit rate is cleared.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = quality * FF_QP2LAMBDA;
        ctx->bit_rate = 0;
        break;
    case AV_CODEC_ID_FLAC:
        ctx->compression_level = 2;
        ctx->bit_rate = 0;
        break;
    default:
        break;
    }
}

} // namespace

AVStream* OpenAudioEncoder(AVCodecID codecId, AVFormatContext* output, CodecContextPtr& codec,
                           int bitRateKbps, const CMediaInfo& info) {
    codec.reset();
    if (info.sampleRate <= 0 || info.sampleRate >= kMaxSampleRate)
        return nullptr;
    const AVCodec* encoder = avcodec_find_encoder(codecId);
    if (!encoder)
        return nullptr;
    AVStream* stream = avformat_new_stream(output, encoder);
    CodecContextPtr ctx(avcodec_alloc_context3(encoder));
    if (!stream || !ctx)
        return nullptr;
    ctx->codec_id = codecId;
    ctx->codec_type = AVMEDIA_TYPE_AUDIO;
    // The encoder's first listed sample format, or planar float when it lists none.
    ctx->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = info.sampleRate;
    ctx->bit_rate = int64_t(bitRateKbps) * 1000;
    // An unknown channel count, zero or less, is taken as stereo.
    SetLayout(ctx.get(), DefaultLayout(info.channels > 0 ? info.channels : 2));
    ApplyEncoderLists(encoder, ctx.get());
    AdjustForCodec(codecId, ctx.get(), bitRateKbps);
    // Set after every adjustment, so there is one tick per sample of the final rate.
    ctx->time_base = {1, ctx->sample_rate};
    stream->time_base = ctx->time_base;
    // The flag has to be set before avcodec_open2 for containers that keep codec headers globally.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx.get(), encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, ctx.get()) < 0)
        return nullptr;
    codec = std::move(ctx);
    return stream;
}
