// The reader thread and the audio callback of CMgrPlayer.
#include "engine/EngineMessages.h"
#include "engine/player/CMgrPlayer.h"
#include "platform/threads/ThreadSignalStack.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {
// How long a device that handed out the range's end may take to say that it has
// played it; one that never says so ends the playback after this.
constexpr std::chrono::seconds kPlayOutWait{1};
} // namespace

void CMgrPlayer::ReaderThread() {
    InstallThreadSignalStack();
    std::optional<std::uint64_t> posted;
    while (WaitToRead()) {
        FillChunks();
        // Before the position: the callback stores it before it marks the end.
        // The end counts once the device has played what it holds.
        const bool finished = m_drained.load() && m_finished.exchange(false);
        if (finished)
            m_ended.store(true); // before the last position, which tells the window
        {
            // A skip waits for a post under way, so none carries a position from before it.
            std::lock_guard lock(m_positionMutex);
            const std::uint64_t current = m_current.load();
            // Wake-ups outnumber moves (several may be counted at once): post each move once.
            if (current != posted || finished)
                PostPosition(current);
            posted = current;
        }
        if (finished)
            RemoveState(PLAYER_PLAYING | PLAYER_PAUSED); // after the last position is posted
    }
}

bool CMgrPlayer::WaitToRead() {
    if (!m_finished.load() || m_drained.load())
        m_wake.acquire();
    else if (!m_wake.try_acquire_for(kPlayOutWait))
        m_drained.store(true);
    return m_readerRunning.load();
}

void CMgrPlayer::StreamFinished(void* user) {
    auto* player = static_cast<CMgrPlayer*>(user);
    player->m_drained.store(true);
    player->m_wake.release();
}

// Reads ahead into every free chunk until the data of this generation ends.
void CMgrPlayer::FillChunks() {
    const std::uint64_t generation = m_generation.load();
    if (generation != m_readGeneration) {
        // Loaded after the generation: a skip stores the position first.
        m_readGeneration = generation;
        m_readFrame = m_current.load();
    }
    Chunk* chunk = nullptr;
    while (m_endedGeneration.load() != generation && m_free.pop(chunk)) {
        const bool ended = ReadChunk(*chunk, generation);
        m_filled.push(chunk);
        // Marked after the push, so the callback sees the last chunk before the end.
        if (ended)
            m_endedGeneration.store(generation);
    }
}

// True when this chunk holds the last of the range or the file.
bool CMgrPlayer::ReadChunk(Chunk& chunk, std::uint64_t generation) {
    const std::uint64_t end = m_end.load();
    const std::uint64_t want =
        m_readFrame < end ? std::min<std::uint64_t>(m_framesPerChunk, end - m_readFrame) : 0;
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(m_channels) * 2;
    const std::int64_t got = want == 0 ? 0
                                       : m_file.ReadAt(m_readFrame * frameBytes,
                                                       chunk.samples.data(), want * frameBytes);
    chunk.startFrame = m_readFrame;
    chunk.frames = got > 0 ? static_cast<std::uint64_t>(got) / frameBytes : 0;
    chunk.generation = generation;
    std::fill(chunk.samples.begin() + static_cast<std::ptrdiff_t>(chunk.frames * m_channels),
              chunk.samples.end(), std::int16_t{0});
    m_readFrame += chunk.frames;
    // A short read is the end of the file or a read error: either ends playback.
    return chunk.frames < want || m_readFrame >= end;
}

void CMgrPlayer::PostPosition(std::uint64_t frame) {
    PostMessage(m_window.load(), UM_PLAY_POSITION,
                static_cast<WPARAM>(static_cast<std::uint32_t>(frame)), 0);
}

// The chunk that continues the position; stale and empty ones go back to the reader.
CMgrPlayer::Chunk* CMgrPlayer::TakeChunk() {
    Chunk* chunk = nullptr;
    while (m_filled.pop(chunk)) {
        if (chunk->frames > 0 && chunk->generation == m_generation.load()) {
            std::uint64_t expected = chunk->startFrame;
            if (m_current.compare_exchange_strong(expected, chunk->startFrame + chunk->frames))
                return chunk;
            // The position moved under a chunk of this generation: have it read anew.
            m_generation.fetch_add(1);
        }
        m_free.push(chunk);
    }
    return nullptr;
}

int CMgrPlayer::OnStream(std::int16_t* out, unsigned long frames) {
    const std::size_t samples = static_cast<std::size_t>(frames) * m_channels;
    std::size_t copied = 0;
    if (Chunk* chunk = TakeChunk()) {
        copied = std::min(samples, chunk->samples.size());
        std::memcpy(out, chunk->samples.data(), copied * sizeof(std::int16_t));
        m_free.push(chunk);
    }
    // Silence where no chunk is ready.
    std::fill(out + copied, out + samples, std::int16_t{0});
    const bool dataEnded =
        m_endedGeneration.load() == m_generation.load() && m_filled.read_available() == 0;
    const bool finished = dataEnded || m_current.load() >= m_end.load();
    if (finished)
        m_finished.store(true);
    m_wake.release();
    // paComplete lets the device play the buffers it holds, the last one included.
    return finished ? paComplete : paContinue;
}

int CMgrPlayer::StreamCallback(const void*, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user) {
    return static_cast<CMgrPlayer*>(user)->OnStream(static_cast<std::int16_t*>(output), frames);
}
