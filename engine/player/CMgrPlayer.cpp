/*
 * Runs the UI-side half of the player. Play checks the format, opens the PortAudio stream, fills
 * the chunk rings on the calling thread, starts the reader and then the stream, in that order. Any
 * failure goes through Fail, which stops everything and records the reason under m_infoMutex.
 * Pause, Resume and Skip change the state bits, the atomic position and the generation counter,
 * and waking the reader goes through the semaphore. Stop closes the stream before it joins the
 * reader and closes the file.
 */
#include "engine/player/CMgrPlayer.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <system_error>

namespace {

std::wstring PaErrorText(PaError error) {
    return Utf8ToWide(Pa_GetErrorText(error));
}

} // namespace

CMgrPlayer::~CMgrPlayer() {
    Stop();
    if (m_paReady)
        Pa_Terminate();
}

bool CMgrPlayer::Play(std::uint64_t startFrame, std::uint64_t endFrame, const std::wstring& path,
                      const CMediaInfo& mediaInfo) {
    Stop();
    const int rate = mediaInfo.sampleRate;
    const int channels = mediaInfo.channels;
    // A chunk is a tenth of a second: 44100 Hz gives 4410 frames. A rate below 10 gives 0 and is
    // refused.
    const unsigned framesPerChunk = rate > 0 ? static_cast<unsigned>(rate / 10) : 0;
    if (channels <= 0 || framesPerChunk == 0)
        return Fail(L"The audio has no playable format.");
    if (!InitPortAudio())
        return Fail(L"The audio output could not be initialised.");
    {
        std::lock_guard lock(m_infoMutex);
        m_mediaInfo = mediaInfo;
        m_path = path;
        m_lastError.clear();
    }
    // An empty range plays to the end: the byte size divided by 2 bytes per 16-bit sample and by
    // the channel count. For example, 1,764,000 bytes of stereo gives 441,000 frames.
    if (startFrame == endFrame) {
        std::uint64_t size = 0;
        CRawFile::SizeOf(path, size);
        endFrame = size / 2 / static_cast<std::uint64_t>(channels);
    }
    // The range and position are stored before the stream opens and the reader starts, because
    // both of them read these values.
    m_start.store(startFrame);
    m_end.store(endFrame);
    m_current.store(startFrame);
    m_channels = channels;
    m_framesPerChunk = framesPerChunk;
    if (!OpenStream(rate, channels, framesPerChunk))
        return false;
    PrepareChunks(path, startFrame);
    if (!StartReader())
        return Fail(L"The audio output could not be started.");
    // Playing before the start: the stream may end a short range at once.
    AddState(PLAYER_PLAYING);
    const PaError error = Pa_StartStream(m_stream);
    if (error != paNoError)
        return Fail(L"The audio output could not be started: " + PaErrorText(error));
    return true;
}

bool CMgrPlayer::Fail(const std::wstring& reason) {
    // Stops first, so a failure leaves the player idle with no stream or reader; the reason is
    // stored afterwards.
    Stop();
    std::lock_guard lock(m_infoMutex);
    m_lastError = reason;
    return false;
}

bool CMgrPlayer::InitPortAudio() {
    // Pa_Initialize runs until it succeeds once; a failed attempt is tried again on the next Play,
    // and the destructor terminates PortAudio only after a success.
    if (!m_paReady)
        m_paReady = Pa_Initialize() == paNoError;
    return m_paReady;
}

bool CMgrPlayer::OpenStream(int rate, int channels, unsigned long framesPerChunk) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return Fail(L"There is no audio output device.");
    // Interleaved 16-bit output on the default device at its low latency, with PortAudio's
    // clipping turned off.
    const PaStreamParameters output{device, channels, paInt16, info->defaultLowOutputLatency,
                                    nullptr};
    const PaError error = Pa_OpenStream(&m_stream, nullptr, &output, rate, framesPerChunk,
                                        paClipOff, &CMgrPlayer::StreamCallback, this);
    if (error == paNoError) {
        Pa_SetStreamFinishedCallback(m_stream, &CMgrPlayer::StreamFinished);
        return true;
    }
    // Reset to null so that Stop and IsStreamOpen see no stream.
    m_stream = nullptr;
    return Fail(L"The audio output could not be opened: " + PaErrorText(error));
}

// Neither the reader nor the callback runs here. The first chunks are read on
// this thread, so that playback starts with sound.
void CMgrPlayer::PrepareChunks(const std::wstring& path, std::uint64_t startFrame) {
    // The rings are reset and refilled with all four chunks while no reader or callback runs,
    // since spsc_queue::reset must not race with either side.
    m_filled.reset();
    m_free.reset();
    for (Chunk& chunk : m_chunks) {
        chunk.samples.assign(static_cast<std::size_t>(m_framesPerChunk) * m_channels, 0);
        m_free.push(&chunk);
    }
    m_endedGeneration.store(kNoGeneration);
    m_finished.store(false);
    m_drained.store(false);
    m_ended.store(false);
    // The reader starts at the current generation, so any later skip counts as new.
    m_readGeneration = m_generation.load();
    m_readFrame = startFrame;
    m_file.OpenRead(path); // a file that cannot be read ends playback at once
    FillChunks();
}

bool CMgrPlayer::StartReader() {
    try {
        m_reader = std::thread(&CMgrPlayer::ReaderThread, this);
    } catch (const std::system_error&) {
        return false; // no thread to spare
    }
    return true;
}

void CMgrPlayer::StopReader() {
    if (!m_reader.joinable())
        return;
    // Clearing the flag and releasing one count wakes a blocked reader so that it sees the flag
    // and exits. The flag is then set again for the next reader, and leftover counts are drained
    // so that it does not wake for old requests.
    m_readerRunning.store(false);
    m_wake.release();
    m_reader.join();
    m_readerRunning.store(true);
    while (m_wake.try_acquire()) {
    }
}

void CMgrPlayer::Pause() {
    if (!m_stream || !HasState(PLAYER_PLAYING) || HasState(PLAYER_PAUSED))
        return;
    Pa_StopStream(m_stream);
    AddPausedWhilePlaying();
}

// Only when the range did not reach its end meanwhile.
void CMgrPlayer::AddPausedWhilePlaying() {
    // Loops only while PLAYING is set: if the reader cleared it at the end of the range, PAUSED is
    // not added and the player stays idle. A failed exchange reloads state.
    int state = m_state.load();
    while ((state & PLAYER_PLAYING) &&
           !m_state.compare_exchange_weak(state, state | PLAYER_PAUSED)) {
    }
}

void CMgrPlayer::Resume() {
    if (!m_stream || !HasState(PLAYER_PLAYING | PLAYER_PAUSED))
        return;
    RemoveState(PLAYER_PAUSED);
    m_drained.store(false); // the pause stopped the stream
    const PaError error = Pa_StartStream(m_stream);
    // A failed restart goes through Fail, which leaves the player stopped.
    if (error != paNoError)
        Fail(L"The audio output could not be started: " + PaErrorText(error));
}

void CMgrPlayer::SetIdlePosition(std::uint64_t frame) {
    if (!HasState(PLAYER_PLAYING))
        m_current.store(frame);
}

void CMgrPlayer::Stop() {
    if (m_stream) {
        Pa_CloseStream(m_stream); // aborts an active stream
        m_stream = nullptr;
    }
    StopReader();
    m_file.Close();
    m_ended.store(false);
    RemoveState(PLAYER_PLAYING | PLAYER_PAUSED);
}

void CMgrPlayer::SkipForward() {
    Skip(GetMediaInfo().sampleRate);
}

void CMgrPlayer::SkipBack() {
    Skip(-static_cast<std::int64_t>(GetMediaInfo().sampleRate));
}

void CMgrPlayer::Skip(std::int64_t frames) {
    if (!HasState(PLAYER_PLAYING))
        return;
    // The size of the step, which is one second at the sample rate, e.g. 48000.
    const std::uint64_t step = static_cast<std::uint64_t>(frames < 0 ? -frames : frames);
    const std::uint64_t start = m_start.load();
    const std::uint64_t end = m_end.load();
    {
        std::lock_guard lock(m_positionMutex);
        // The callback may move the position meanwhile; the skip counts from where it is.
        std::uint64_t current = m_current.load();
        std::uint64_t target = 0;
        do {
            if (frames >= 0)
                target = std::min(end, current + step);
            else
                target = current > start + step ? current - step : start;
        } while (!m_current.compare_exchange_weak(current, target));
    }
    m_generation.fetch_add(1); // chunks read for the old position are stale
    // One count wakes the reader to refill from the new position.
    m_wake.release();
}

CMediaInfo CMgrPlayer::GetMediaInfo() const {
    std::lock_guard lock(m_infoMutex);
    // Returned by value under the lock, so a caller on another thread gets a consistent copy.
    return m_mediaInfo;
}

std::wstring CMgrPlayer::LastError() const {
    std::lock_guard lock(m_infoMutex);
    return m_lastError;
}
