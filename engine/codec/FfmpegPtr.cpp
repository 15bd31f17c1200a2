#include "engine/codec/FfmpegPtr.h"

#include "foundation/TextConvert.h"

#include <sys/stat.h>

extern "C" {
#include <libavutil/opt.h>
}

InputContextPtr OpenInputFile(const std::wstring& path) {
    // A pipe, a device or a folder is refused before FFmpeg opens it: opening a
    // pipe with no writer would block for good.
    struct stat st;
    if (stat(WideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const int opened =
        avformat_open_input(&raw, ("file:" + WideToUtf8(path)).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    InputContextPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return nullptr;
    return input;
}

SwrPtr MakeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                     const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate) {
    SwrContext* swr = nullptr;
    // FFmpeg 5.1 takes the layouts by non-const pointer but only reads them.
    if (swr_alloc_set_opts2(&swr, const_cast<AVChannelLayout*>(&outLayout), outFormat, outRate,
                            const_cast<AVChannelLayout*>(&inLayout), inFormat, inRate, 0,
                            nullptr) < 0)
        return nullptr;
    SwrPtr owned(swr);
    // A channel mix scaled so that no sum of full-scale inputs can clip; FFmpeg
    // scales only integer paths by itself.
    if (av_opt_set_double(swr, "rematrix_maxval", 1.0, 0) < 0 || swr_init(swr) < 0)
        return nullptr;
    return owned;
}

AVChannelLayout DefaultLayout(int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}
