/*
 * A reader thread, or the caller when none could start, fills empty ring buffers from the file and
 * queues them full. Next hands back the previous piece and takes the next full one in order. The
 * destructor closes the ring before joining, which ends any wait on either side.
 */
#include "engine/document/CReadAhead.h"

#include "engine/document/CRawFile.h"
#include "platform/threads/ThreadSignalStack.h"

#include <system_error>

CReadAhead::CReadAhead(CRawFile& file, std::size_t bufferBytes, std::size_t buffers)
    : m_file(file), m_ring(buffers, bufferBytes) {
    try {
        m_reader = std::thread(&CReadAhead::ReadAll, this);
    } catch (const std::system_error&) {
        // No thread to spare: Next reads each piece itself.
    }
}

CReadAhead::~CReadAhead() {
    m_ring.Close();
    if (m_reader.joinable())
        m_reader.join();
}

bool CReadAhead::ReadOne() {
    CBufferRing::Buffer* buffer = m_ring.TakeEmpty();
    if (!buffer)
        return false;
    const std::int64_t got = m_file.Read(buffer->data.data(), buffer->data.size());
    buffer->failed = got < 0;
    buffer->used = got < 0 ? 0 : static_cast<std::size_t>(got);
    // Only a buffer filled to the brim means the file may go on. A short or failed read finishes
    // the ring, so TakeFull gives nullptr once the queued buffers are taken.
    const bool more = !buffer->failed && buffer->used == buffer->data.size();
    m_ring.PutFull(buffer);
    if (!more)
        m_ring.Finish();
    return more;
}

void CReadAhead::ReadAll() {
    InstallThreadSignalStack();
    while (ReadOne()) {
    }
}

std::int64_t CReadAhead::Next(const std::byte*& data) {
    // Returning the last piece first frees a buffer, which the reader may be waiting for.
    if (m_current)
        m_ring.PutEmpty(m_current);
    // Without a thread, each call reads one buffer before taking one. Once the file has ended,
    // reading stops, so TakeFull gives nullptr and Next returns 0.
    if (!m_reader.joinable() && !m_readAll)
        m_readAll = !ReadOne();
    m_current = m_ring.TakeFull();
    if (!m_current)
        return 0;
    data = m_current->data.data();
    return m_current->failed ? -1 : static_cast<std::int64_t>(m_current->used);
}
