#include "engine/codec/FfmpegPtr.h"

SwrPtr MakeResampler(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                     const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate) {
    SwrContext* swr = nullptr;
    // FFmpeg 5.1 takes the layouts by non-const pointer but only reads them.
    if (swr_alloc_set_opts2(&swr, const_cast<AVChannelLayout*>(&outLayout), outFormat, outRate,
                            const_cast<AVChannelLayout*>(&inLayout), inFormat, inRate, 0,
                            nullptr) < 0)
        return nullptr;
    SwrPtr owned(swr);
    if (swr_init(swr) < 0)
        return nullptr;
    return owned;
}

AVChannelLayout DefaultLayout(int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    return layout;
}
