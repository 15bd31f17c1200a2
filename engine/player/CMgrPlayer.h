#pragma once
// Plays a frame range of a working file on the default output device. A reader
// thread keeps one chunk (a tenth of a second) ready; PortAudio's callback hands
// it to the device and reports the position with UM_PLAY_POSITION.
#include "engine/codec/CMediaInfo.h"
#include "foundation/CStateUtil.h"
#include "foundation/SString.h"
#include "platform/messages/Messages.h"

#include <portaudio.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum EPlayerState : int {
    PLAYER_PLAYING = 1,
    PLAYER_PAUSED = 2,
};

class CMgrPlayer : public CStateUtil {
public:
    CMgrPlayer() = default;
    // Stops playback and releases PortAudio.
    ~CMgrPlayer() override;
    CMgrPlayer(const CMgrPlayer&) = delete;
    CMgrPlayer& operator=(const CMgrPlayer&) = delete;

    // Plays startFrame .. endFrame of path; startFrame == endFrame plays to the end
    // of the file. Ends a playback set up before. False (and idle, with the reason
    // in LastError) when no stream could be opened or started.
    bool Play(std::uint64_t startFrame, std::uint64_t endFrame, const std::wstring& path,
              const CMediaInfo& mediaInfo);
    void Pause();
    void Resume();
    void Stop();
    // One second forward or back while playing (paused or not).
    void SkipForward();
    void SkipBack();

    std::uint64_t GetPosition() const { return m_current.load(); }
    CMediaInfo GetMediaInfo() const;
    void SetWindow(HWND window) { m_window.store(window); }
    std::wstring LastError() const;

    // The state bits change on the UI thread and on the audio thread.
    void SetState(int state) override;
    void AddState(int bits) override;
    void RemoveState(int bits) override;
    bool HasState(int bits) const override;

private:
    struct Chunk {
        std::vector<std::int16_t> samples; // frames per chunk x channels, zero-padded
        std::uint64_t startFrame = 0;
        std::uint64_t frames = 0;
    };

    bool Fail(const std::wstring& reason);
    bool InitPortAudio();
    bool OpenStream(int rate, int channels, unsigned long framesPerChunk);
    bool StartReader(unsigned framesPerChunk, int channels);
    void StopReader();
    // Caller holds m_queueMutex; a chunk still being read is dropped by the generation.
    void DropQueuedChunks();
    void ReaderThread(std::string path, unsigned framesPerChunk, int channels);
    bool WaitToRead();
    void WakeReader();
    bool WaitForFirstChunk();
    void ReadChunk(std::FILE* file, unsigned framesPerChunk, int channels);
    void Skip(std::int64_t frames);
    void PostPosition();
    int OnStream(std::int16_t* out, unsigned long frames);
    static int StreamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                              void* user);

    mutable std::mutex m_stateMutex;
    mutable std::mutex m_infoMutex; // media info, path and last error
    CMediaInfo m_mediaInfo;
    SStringW m_path;
    std::wstring m_lastError;
    std::atomic<std::uint64_t> m_start{0};
    std::atomic<std::uint64_t> m_end{0};
    std::atomic<std::uint64_t> m_current{0};
    int m_channels = 0;
    bool m_paReady = false;
    PaStream* m_stream = nullptr;
    std::thread m_reader;

    // The queue, its generation (a skip or stop makes chunks being read stale)
    // and whether the reader has found the end of the data.
    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::deque<Chunk> m_queue;
    std::uint64_t m_generation = 0;
    bool m_dataEnded = false;

    // A wake-up of at most one count between the callback and the reader.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeReader;
    bool m_wake = false;
    std::atomic<bool> m_readerRunning{true};

    std::atomic<HWND> m_window{0};
};
