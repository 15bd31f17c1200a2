#pragma once
// Plays a frame range of a working file on the default output device. A reader
// thread reads a few chunks (a tenth of a second each) ahead into preallocated
// buffers; PortAudio's callback copies one per call to the device. The two hand
// chunks to each other through lock-free single-producer rings, so the audio
// thread never locks, allocates, frees or posts: the reader reports the position
// (UM_PLAY_POSITION) and the end of playback.
#include "engine/codec/CMediaInfo.h"
#include "engine/document/CRawFile.h"
#include "foundation/CStateUtil.h"
#include "foundation/SString.h"
#include "platform/messages/Messages.h"

#include <boost/lockfree/spsc_queue.hpp>
#include <portaudio.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

enum EPlayerState : int {
    PLAYER_PLAYING = 1,
    PLAYER_PAUSED = 2,
};

// The state bits may be read from any thread; they change on the UI thread and
// on the reader thread (the end of the range).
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

    // The range's end was reached and the device has played it: set before
    // the last UM_PLAY_POSITION is posted. The reader, the file and the stream
    // stay until Stop (or the next Play) releases them, which the window does
    // when it is told.
    bool HasEnded() const { return m_ended.load(); }
    // Whether a stream is open; on the thread that plays and stops.
    bool IsStreamOpen() const { return m_stream != nullptr; }

    // The next frame to hand to the device.
    std::uint64_t GetPosition() const { return m_current.load(); }
    // Moves the position of an idle player (the cursor the window shows); a
    // playing one keeps its own.
    void SetIdlePosition(std::uint64_t frame);
    CMediaInfo GetMediaInfo() const;
    void SetWindow(HWND window) { m_window.store(window); }
    std::wstring LastError() const;

private:
    struct Chunk {
        std::vector<std::int16_t> samples; // frames per chunk x channels, zero-padded
        std::uint64_t startFrame = 0;
        std::uint64_t frames = 0;     // 0 when nothing could be read
        std::uint64_t generation = 0; // a skip makes chunks of older generations stale
    };
    static constexpr std::size_t kChunks = 4;
    using ChunkRing = boost::lockfree::spsc_queue<Chunk*, boost::lockfree::capacity<kChunks>>;
    static constexpr std::uint64_t kNoGeneration = ~std::uint64_t{0};

    bool Fail(const std::wstring& reason);
    bool InitPortAudio();
    bool OpenStream(int rate, int channels, unsigned long framesPerChunk);
    void PrepareChunks(const std::wstring& path, std::uint64_t startFrame);
    bool StartReader();
    void StopReader();
    void Skip(std::int64_t frames);
    void AddPausedWhilePlaying();

    // Reader side (CMgrPlayerStream.cpp).
    void ReaderThread();
    bool WaitToRead();
    void FillChunks();
    bool ReadChunk(Chunk& chunk, std::uint64_t generation);
    void PostPosition(std::uint64_t frame);

    // Audio side.
    Chunk* TakeChunk();
    int OnStream(std::int16_t* out, unsigned long frames);
    static int StreamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                              void* user);
    // The stream has stopped: played out, paused or closed.
    static void StreamFinished(void* user);

    mutable std::mutex m_infoMutex; // media info, path and last error
    CMediaInfo m_mediaInfo;
    SStringW m_path;
    std::wstring m_lastError;
    std::atomic<std::uint64_t> m_start{0};
    std::atomic<std::uint64_t> m_end{0};
    std::atomic<std::uint64_t> m_current{0}; // moved only by compare-and-exchange
    // Held by a skip while it moves the position and by the reader while it posts one.
    std::mutex m_positionMutex;
    // Set while no stream runs; read by the callback and the reader.
    int m_channels = 0;
    unsigned m_framesPerChunk = 0;
    bool m_paReady = false;
    PaStream* m_stream = nullptr;
    std::thread m_reader;

    // Allocated by Play while no stream runs; afterwards each chunk belongs to
    // whichever side last took it from a ring.
    std::array<Chunk, kChunks> m_chunks;
    ChunkRing m_filled; // reader -> callback
    ChunkRing m_free;   // callback -> reader
    std::atomic<std::uint64_t> m_generation{0};
    // The generation for which the reader has queued the last of the data.
    std::atomic<std::uint64_t> m_endedGeneration{kNoGeneration};
    std::atomic<bool> m_finished{false}; // the callback has handed out the range
    std::atomic<bool> m_drained{false};  // the stream has stopped since it last started
    std::atomic<bool> m_ended{false};    // see HasEnded

    // Touched only by the reader (and by Play and Stop while there is none).
    CRawFile m_file;
    std::uint64_t m_readFrame = 0;
    std::uint64_t m_readGeneration = 0;

    // One count per callback, skip or stop: the reader wakes to refill and report.
    std::counting_semaphore<> m_wake{0};
    std::atomic<bool> m_readerRunning{true};

    std::atomic<HWND> m_window{0};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};
