#pragma once
// Sets up the encoder and output stream for an export, adjusting rate, channels
// and bit rate to what the codec accepts.
#include "engine/codec/CMediaInfo.h"
#include "engine/codec/FfmpegPtr.h"

// Returns the new stream, or null when no encoder could be opened (codec stays empty).
AVStream* OpenAudioEncoder(AVCodecID codecId, AVFormatContext* output, CodecContextPtr& codec,
                           int bitRateKbps, const CMediaInfo& info);
