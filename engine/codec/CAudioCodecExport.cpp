/*
 * Encodes a working file of interleaved 16-bit samples into an audio file whose container comes
 * from the output extension. ExportRawPcm creates the output through COutputFile, opens the
 * encoder and copies the tags, then takes one of two paths: a wav in the working file's own format
 * is written as a plain header plus a kernel copy by CopyRawStream, and anything else goes through
 * the muxer header, EncodeRawStream and the trailer. Success ends in Commit; each failure returns
 * 0 with m_lastError set, overridden by the no-room reason when the file reports it ran out of
 * room. ConvertFile chains a decode, this export and the removal of the working file.
 */
#include "engine/actions/CopyFrames.h"
#include "engine/codec/CAudioCodec.h"
#include "engine/codec/CAudioFormat.h"
#include "engine/codec/COutputFile.h"
#include "engine/codec/CStreamEncoder.h"
#include "engine/codec/ExportErrors.h"
#include "engine/codec/OpenAudioEncoder.h"
#include "engine/codec/PlainWavHeader.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A wav of the working file's own format is the working file behind a header.
// Tags would need the muxer's header.
bool IsPlainCopy(const AVFormatContext* output, const AVCodecContext* codec,
                 const CMediaInfo& info) {
    // Tags rule the copy out because the plain header has no place for them.
    return std::strcmp(output->oformat->name, "wav") == 0 && info.tags.empty() &&
           codec->codec_id == AV_CODEC_ID_PCM_S16LE && info.bitsPerSample == 16 &&
           codec->sample_rate == info.sampleRate && codec->ch_layout.nb_channels == info.channels;
}

// The output descriptor as a stream at its start, for the plain copy that
// writes without the muxer.
FilePtr OutputStream(const COutputFile& file) {
    // dup gives the stream its own descriptor, so closing the stream leaves COutputFile's
    // descriptor open; the two share one file offset, hence the seek to byte 0 for the header.
    const int fd = dup(file.Fd());
    FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!out && fd >= 0)
        close(fd);
    FilePtr stream(out);
    if (stream && fseeko(out, 0, SEEK_SET) != 0)
        stream.reset();
    return stream;
}

void Report(IProgressHandler* handler, CProgressThrottle& throttle, const SStringW& path,
            uint64_t done, uint64_t total) {
    if (handler && throttle.Due(done, total))
        handler->OnEncodeProgress(path, done, total);
}

void ReportEnd(IProgressHandler* handler, CProgressThrottle& throttle, const SStringW& path,
               uint64_t total) {
    if (handler && throttle.Finish())
        handler->OnEncodeProgress(path, total, total);
}

// A plain RIFF header cannot state a size past 4 GiB (ten hours of stereo), so
// a wav becomes RF64 when it grows that large.
bool WriteHeader(AVFormatContext* output) {
    // The rf64 option is only set for the wav muxer; the dictionary is freed whether or not the
    // header was written.
    AVDictionary* options = nullptr;
    if (std::strcmp(output->oformat->name, "wav") == 0)
        av_dict_set(&options, "rf64", "auto", 0);
    const int result = avformat_write_header(output, &options);
    av_dict_free(&options);
    return result >= 0;
}

} // namespace

int CAudioCodec::EncodeRawStream(const SStringW& workingPath, const CMediaInfo& info,
                                 AVFormatContext* output, AVCodecContext* codec,
                                 int64_t& sampleCounter, AVStream* stream, bool flush,
                                 bool report) {
    CStreamEncoder encoder(output, codec, stream, sampleCounter);
    if (!encoder.Open(workingPath, info))
        return Fail(encoder.Error());
    IProgressHandler* handler = report ? m_handler : nullptr;
    CProgressThrottle throttle;
    int64_t read = 0;
    // The stop and pause check comes before each chunk; ReadChunk returns 0 at the end of the file
    // and a negative value on failure. Progress is counted in bytes of the working file.
    while (KeepGoing(m_running) && (read = encoder.ReadChunk()) > 0)
        Report(handler, throttle, info.sourcePath, encoder.BytesRead(), encoder.TotalBytes());
    // A stop is checked before the read result, so a stopped export always reports kExportStopped.
    if (!m_running)
        return Fail(kExportStopped);
    if (read < 0 || (flush && !encoder.Finish()))
        return Fail(encoder.Error());
    ReportEnd(handler, throttle, info.sourcePath, encoder.TotalBytes());
    return 1;
}

// Our own page-sized header, then the working file's bytes behind it with the
// kernel's copy: nothing passes through the muxer.
int CAudioCodec::CopyRawStream(const SStringW& workingPath, const CMediaInfo& info,
                               const AVCodecContext& codec, COutputFile& file) {
    FilePtr in = OpenFile(workingPath, "rb");
    struct stat st;
    if (!in || fstat(fileno(in.get()), &st) != 0)
        return Fail(kExportCannotRead);
    // A trailing partial frame is dropped: a 10-byte stereo file has 10 / 4 = 2 frames and 8 bytes
    // are copied.
    const unsigned frameBytes = unsigned(info.channels) * 2;
    const uint64_t frames = uint64_t(st.st_size) / frameBytes;
    const uint64_t bytes = frames * frameBytes;
    if (frames == 0)
        return Fail(kExportNoAudio);
    // Room for header and data is checked before anything is written.
    if (!file.HasRoomFor(kPlainWavHeaderBytes + bytes))
        return Fail(kExportNoRoom);
    // Only a native-order layout carries a channel mask; any other order writes mask 0.
    const uint64_t mask =
        codec.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? codec.ch_layout.u.mask : 0;
    const std::vector<unsigned char> header =
        MakePlainWavHeader(codec.sample_rate, info.channels, mask, bytes);
    FilePtr out = OutputStream(file);
    if (!out || std::fwrite(header.data(), 1, header.size(), out.get()) != header.size())
        return Fail(kExportWriteFailed);
    CProgressThrottle throttle;
    // Progress is reported in bytes (frames x frameBytes), and the copy stops as soon as KeepGoing
    // returns false.
    const auto progress = [&](uint64_t done) {
        Report(m_handler, throttle, info.sourcePath, done * frameBytes, bytes);
        return KeepGoing(m_running);
    };
    const int64_t copied = CopyFramesReporting(in.get(), 0, out.get(), frames, frameBytes, progress);
    if (!m_running)
        return Fail(kExportStopped);
    if (copied != int64_t(frames))
        return Fail(kExportWriteFailed);
    if (!CloseChecked(out))
        return Fail(kExportWriteFailed);
    ReportEnd(m_handler, throttle, info.sourcePath, bytes);
    return 1;
}

int CAudioCodec::ExportRawPcm(const CMediaInfo& info, const SStringW& workingPath,
                              const SStringW& outputPath, int quality) {
    m_lastError.clear();
    const std::string output = WideToUtf8(outputPath);
    // FFmpeg knows the ringtone container by the m4a extension.
    const bool ringtone = FormatIdFromExtension(outputPath) == kRingtoneFormatId;
    const AVOutputFormat* format =
        av_guess_format(nullptr, ringtone ? "output.m4a" : output.c_str(), nullptr);
    if (!format || format->audio_codec == AV_CODEC_ID_NONE)
        return Fail(kExportNoContainer);
    COutputFile file(output);
    AVFormatContext* raw = nullptr;
    // The reason is chosen from the output file's state: name too long, folder in the way, or
    // otherwise cannot create.
    if (!file.Open() || avformat_alloc_output_context2(&raw, format, nullptr, output.c_str()) < 0)
        return Fail(file.NameTooLong()      ? kExportNameTooLong
                    : file.FolderInTheWay() ? kExportFolderInTheWay
                                            : kExportCannotCreate);
    OutputContextPtr context(raw);
    context->pb = file.Avio();
    CodecContextPtr codec;
    AVStream* stream = OpenAudioEncoder(format->audio_codec, raw, codec, quality, info);
    if (!stream)
        return Fail(kExportNoEncoder);
    for (const auto& [key, value] : info.tags)
        av_dict_set(&raw->metadata, WideToUtf8(key).c_str(), WideToUtf8(value).c_str(), 0);
    if (IsPlainCopy(raw, codec.get(), info))
        return CopyRawStream(workingPath, info, *codec, file) ? Commit(file) : FailedWrite(file);
    if (!WriteHeader(raw))
        return Fail(file.OutOfRoom() ? kExportNoRoom : kExportWriteFailed);
    if (!m_running)
        return Fail(kExportStopped);
    int64_t counter = 0;
    // counter starts at 0 for this single call, and flush is true because this is the last stream
    // written to the output.
    if (!EncodeRawStream(workingPath, info, raw, codec.get(), counter, stream, true, true))
        return FailedWrite(file);
    if (!m_running)
        return Fail(kExportStopped);
    if (av_write_trailer(raw) < 0)
        return Fail(file.OutOfRoom() ? kExportNoRoom : kExportTrailerFailed);
    return Commit(file);
}

int CAudioCodec::Commit(COutputFile& file) {
    if (!file.Commit())
        return Fail(file.OutOfRoom() ? kExportNoRoom : kExportWriteFailed);
    return 1;
}

// Returns 0 and keeps the reason already recorded unless the file reports it ran out of room.
int CAudioCodec::FailedWrite(const COutputFile& file) {
    return file.OutOfRoom() ? Fail(kExportNoRoom) : 0;
}

int CAudioCodec::ConvertFile(const SStringW& source, const SStringW& workingPath,
                             const SStringW& outputPath, int quality) {
    // The decode posts no progress, while the export still reports through the handler.
    const CMediaInfo info = DecodeToRawPcm(source, workingPath, false);
    const int result = info.decoded ? ExportRawPcm(info, workingPath, outputPath, quality)
                                    : Fail(kExportCannotRead);
    // The working file is removed after a failed decode as well as after an export.
    remove(WideToUtf8(workingPath).c_str());
    return result;
}
