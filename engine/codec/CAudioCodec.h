#pragma once
// The FFmpeg layer: decodes any file into a working file and encodes a working
// file into an audio file. Embedded by value in every job that decodes or encodes.
#include "engine/codec/CMediaInfo.h"
#include "engine/codec/IProgressHandler.h"
#include "foundation/CTaskPool.h"

#include <atomic>
#include <cstdint>
#include <string>

class COutputFile;
struct AVFormatContext;
struct AVCodecContext;
struct AVStream;

// Parks while the pool job that this thread runs is paused; then whether
// running still holds. Every decode and encode loop asks it between packets.
inline bool KeepGoing(const std::atomic<bool>& running) {
    CTaskPool::PausePoint();
    return running.load();
}

class CAudioCodec {
public:
    // Stops a running decode or encode at its next packet.
    void Stop() { m_running.exchange(false); }
    bool IsRunning() const { return m_running.load(); }
    void SetProgressHandler(IProgressHandler* handler) { m_handler = handler; }

    // Decodes the first audio stream of source into interleaved signed 16-bit
    // samples at its own rate and channel count; success is the record's decoded
    // flag, and LastError says why it is not set.
    CMediaInfo DecodeToRawPcm(const SStringW& source, const SStringW& workingPath, bool report);

    // Encodes the working file described by info into outputPath, whose extension
    // picks container and encoder. quality is kbit/s, or the level for ogg and flac.
    // 1 when the file was written completely; otherwise 0, nothing is left behind
    // (an earlier file of that name stays as it was) and LastError says why. An
    // export that gives the encoder no sample fails.
    int ExportRawPcm(const CMediaInfo& info, const SStringW& workingPath,
                     const SStringW& outputPath, int quality);

    // Streams the working file through the open encoder into the muxer; 1 done,
    // 0 failed or stopped (LastError says why).
    int EncodeRawStream(const SStringW& workingPath, const CMediaInfo& info,
                        AVFormatContext* output, AVCodecContext* codec, int64_t& sampleCounter,
                        AVStream* stream, bool flush, bool report);

    // Decodes source into workingPath, exports it and removes the working file.
    int ConvertFile(const SStringW& source, const SStringW& workingPath, const SStringW& outputPath,
                    int quality);

    // Why the last export or decode failed, as the user reads it; empty after a success.
    const std::wstring& LastError() const { return m_lastError; }

private:
    int Fail(const wchar_t* reason) {
        m_lastError = reason;
        return 0;
    }
    int CopyRawStream(const SStringW& workingPath, const CMediaInfo& info,
                      const AVCodecContext& codec, COutputFile& file);
    int Commit(COutputFile& file);
    // 0, with the reason a full drive gives when the write failed for want of room.
    int FailedWrite(const COutputFile& file);

    std::atomic<bool> m_running{true};
    IProgressHandler* m_handler = nullptr;
    std::wstring m_lastError;
};
