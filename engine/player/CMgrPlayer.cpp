#include "engine/player/CMgrPlayer.h"

#include "engine/EngineMessages.h"
#include "engine/actions/ActionFile.h"
#include "foundation/TextConvert.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
    if (startFrame == endFrame)
        endFrame = FileSizeOf(path) / 2 / static_cast<std::uint64_t>(channels);
    m_start.store(startFrame);
    m_end.store(endFrame);
    m_current.store(startFrame);
    m_channels = channels;
    if (!OpenStream(rate, channels, framesPerChunk))
        return false;
    if (!StartReader(framesPerChunk, channels))
        return Fail(L"The audio output could not be started.");
    WaitForFirstChunk();
    // Playing before the start: the callback may end a short range at once.
    AddState(PLAYER_PLAYING);
    const PaError error = Pa_StartStream(m_stream);
    if (error != paNoError)
        return Fail(L"The audio output could not be started: " + PaErrorText(error));
    return true;
}

bool CMgrPlayer::Fail(const std::wstring& reason) {
    Stop();
    std::lock_guard lock(m_infoMutex);
    m_lastError = reason;
    return false;
}

bool CMgrPlayer::InitPortAudio() {
    if (!m_paReady)
        m_paReady = Pa_Initialize() == paNoError;
    return m_paReady;
}

bool CMgrPlayer::OpenStream(int rate, int channels, unsigned long framesPerChunk) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return Fail(L"There is no audio output device.");
    const PaStreamParameters output{device, channels, paInt16, info->defaultLowOutputLatency,
                                    nullptr};
    const PaError error = Pa_OpenStream(&m_stream, nullptr, &output, rate, framesPerChunk,
                                        paClipOff, &CMgrPlayer::StreamCallback, this);
    if (error == paNoError)
        return true;
    m_stream = nullptr;
    return Fail(L"The audio output could not be opened: " + PaErrorText(error));
}

void CMgrPlayer::Pause() {
    if (!m_stream || !HasState(PLAYER_PLAYING) || HasState(PLAYER_PAUSED))
        return;
    Pa_StopStream(m_stream);
    std::lock_guard lock(m_stateMutex);
    // Only when the stream did not reach its end meanwhile.
    if (m_state & PLAYER_PLAYING)
        m_state |= PLAYER_PAUSED;
}

void CMgrPlayer::Resume() {
    if (!m_stream || !HasState(PLAYER_PLAYING | PLAYER_PAUSED))
        return;
    RemoveState(PLAYER_PAUSED);
    const PaError error = Pa_StartStream(m_stream);
    if (error != paNoError)
        Fail(L"The audio output could not be started: " + PaErrorText(error));
}

void CMgrPlayer::Stop() {
    if (m_stream) {
        Pa_CloseStream(m_stream); // aborts an active stream
        m_stream = nullptr;
    }
    StopReader();
    {
        std::lock_guard lock(m_queueMutex);
        DropQueuedChunks();
    }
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
    {
        // A chunk being read for the old position is dropped by the generation.
        std::lock_guard lock(m_queueMutex);
        DropQueuedChunks();
        const std::uint64_t current = m_current.load();
        const std::uint64_t step = static_cast<std::uint64_t>(frames < 0 ? -frames : frames);
        if (frames >= 0)
            m_current.store(std::min(m_end.load(), current + step));
        else
            m_current.store(current > m_start.load() + step ? current - step : m_start.load());
    }
    WakeReader();
}

CMediaInfo CMgrPlayer::GetMediaInfo() const {
    std::lock_guard lock(m_infoMutex);
    return m_mediaInfo;
}

std::wstring CMgrPlayer::LastError() const {
    std::lock_guard lock(m_infoMutex);
    return m_lastError;
}

void CMgrPlayer::SetState(int state) {
    std::lock_guard lock(m_stateMutex);
    CStateUtil::SetState(state);
}

void CMgrPlayer::AddState(int bits) {
    std::lock_guard lock(m_stateMutex);
    CStateUtil::AddState(bits);
}

void CMgrPlayer::RemoveState(int bits) {
    std::lock_guard lock(m_stateMutex);
    CStateUtil::RemoveState(bits);
}

bool CMgrPlayer::HasState(int bits) const {
    std::lock_guard lock(m_stateMutex);
    return CStateUtil::HasState(bits);
}

void CMgrPlayer::DropQueuedChunks() {
    m_queue.clear();
    ++m_generation;
    m_dataEnded = false;
}

bool CMgrPlayer::StartReader(unsigned framesPerChunk, int channels) {
    // The queue is empty here: Play stopped the previous run first.
    std::string path;
    {
        std::lock_guard lock(m_infoMutex);
        path = WideToUtf8(m_path);
    }
    try {
        m_reader =
            std::thread(&CMgrPlayer::ReaderThread, this, std::move(path), framesPerChunk, channels);
    } catch (const std::system_error&) {
        return false; // no thread to spare
    }
    WakeReader();
    return true;
}

void CMgrPlayer::StopReader() {
    if (!m_reader.joinable())
        return;
    m_readerRunning.store(false);
    WakeReader();
    m_reader.join();
    m_readerRunning.store(true);
    std::lock_guard lock(m_wakeMutex);
    m_wake = false;
}

void CMgrPlayer::WakeReader() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_wake = true;
    }
    m_wakeReader.notify_one();
}

bool CMgrPlayer::WaitToRead() {
    std::unique_lock lock(m_wakeMutex);
    m_wakeReader.wait(lock, [this] { return m_wake; });
    m_wake = false;
    return m_readerRunning.load();
}

bool CMgrPlayer::WaitForFirstChunk() {
    std::unique_lock lock(m_queueMutex);
    return m_queueReady.wait_for(lock, std::chrono::seconds(1),
                                 [this] { return !m_queue.empty() || m_dataEnded; });
}

void CMgrPlayer::ReaderThread(std::string path, unsigned framesPerChunk, int channels) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    while (WaitToRead())
        ReadChunk(file, framesPerChunk, channels);
    if (file)
        std::fclose(file);
}

void CMgrPlayer::ReadChunk(std::FILE* file, unsigned framesPerChunk, int channels) {
    Chunk chunk;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_queueMutex);
        if (m_dataEnded || m_queue.size() >= 2)
            return;
        generation = m_generation;
        chunk.startFrame =
            m_queue.empty() ? m_current.load() : m_queue.back().startFrame + m_queue.back().frames;
    }
    const std::uint64_t end = m_end.load();
    const std::uint64_t want = chunk.startFrame < end
                                   ? std::min<std::uint64_t>(framesPerChunk, end - chunk.startFrame)
                                   : 0;
    const unsigned frameBytes = static_cast<unsigned>(channels) * 2;
    if (file && want > 0 &&
        fseeko(file, static_cast<off_t>(chunk.startFrame * frameBytes), SEEK_SET) == 0) {
        chunk.samples.assign(static_cast<std::size_t>(framesPerChunk) * channels, 0);
        chunk.frames = std::fread(chunk.samples.data(), frameBytes, want, file);
    }
    // A short read is the end of the file or a read error: either ends playback.
    const bool ended = chunk.frames < want || chunk.startFrame + chunk.frames >= end;
    std::lock_guard lock(m_queueMutex);
    if (generation != m_generation)
        return;
    if (chunk.frames > 0)
        m_queue.push_back(std::move(chunk));
    m_dataEnded = ended;
    m_queueReady.notify_all();
}

void CMgrPlayer::PostPosition() {
    PostMessage(m_window.load(), UM_PLAY_POSITION,
                static_cast<WPARAM>(static_cast<std::uint32_t>(m_current.load())), 0);
}

int CMgrPlayer::OnStream(std::int16_t* out, unsigned long frames) {
    Chunk chunk;
    bool taken = false;
    bool finished = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_queue.empty()) {
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
            m_current.store(chunk.startFrame + chunk.frames);
            taken = true;
        }
        finished = m_queue.empty() && (m_dataEnded || m_current.load() >= m_end.load());
    }
    // Silence where no chunk is ready or the chunk is short.
    const std::size_t samples = static_cast<std::size_t>(frames) * m_channels;
    const std::size_t copied = std::min(samples, chunk.samples.size());
    if (copied > 0)
        std::memcpy(out, chunk.samples.data(), copied * sizeof(std::int16_t));
    std::fill(out + copied, out + samples, std::int16_t{0});
    if (taken)
        WakeReader();
    PostPosition();
    if (!finished)
        return paContinue;
    // paComplete lets the device play the buffers it holds, the last one included.
    RemoveState(PLAYER_PLAYING | PLAYER_PAUSED);
    return paComplete;
}

int CMgrPlayer::StreamCallback(const void*, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
    return static_cast<CMgrPlayer*>(user)->OnStream(static_cast<std::int16_t*>(output), frames);
}
