/*
 * Copies the data given to Write into a ring of fixed buffers and hands each full buffer to a
 * writer thread. That thread writes the buffer to the file and returns it empty. If no thread can
 * be started, Write writes each full buffer itself. Close hands over the partial last buffer,
 * finishes the ring, and waits until every buffer is written. A failed file write sets m_failed
 * and closes the ring, so later Write calls return false.
 */
#include "engine/codec/CWriteBehind.h"

#include "platform/threads/ThreadSignalStack.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

CWriteBehind::CWriteBehind(std::size_t bufferBytes, std::size_t buffers)
    : m_ring(buffers, bufferBytes) {}

CWriteBehind::~CWriteBehind() {
    Stop();
}

void CWriteBehind::Stop() {
    // Closing the ring first ends any wait in the writer, so the join can return.
    m_ring.Close();
    if (m_writer.joinable())
        m_writer.join();
}

bool CWriteBehind::Open(const std::wstring& path) {
    if (!m_file.Create(path))
        return false;
    try {
        m_writer = std::thread(&CWriteBehind::WriteAll, this);
    } catch (const std::system_error&) {
        // No thread to spare: Write writes each buffer as it fills.
    }
    return true;
}

bool CWriteBehind::WriteOne() {
    CBufferRing::Buffer* buffer = m_ring.TakeFull();
    // A null buffer ends the writer's loop.
    if (!buffer)
        return false;
    const bool written = m_file.Write(buffer->data.data(), buffer->used);
    // The buffer goes back even when its write failed, so the ring keeps all its buffers.
    m_ring.PutEmpty(buffer);
    if (!written) {
        m_failed.store(true);
        m_ring.Close(); // ends the producer's wait for an empty buffer
    }
    return written;
}

void CWriteBehind::WriteAll() {
    InstallThreadSignalStack();
    while (WriteOne()) {
    }
}

bool CWriteBehind::Write(const void* data, std::size_t bytes) {
    const auto* from = static_cast<const std::byte*>(data);
    while (bytes > 0 && !m_failed.load()) {
        // No empty buffer to take, as after the ring is closed, ends the write with false.
        if (!m_filling && !(m_filling = m_ring.TakeEmpty()))
            return false;
        const std::size_t room = m_filling->data.size() - m_filling->used;
        const std::size_t take = std::min(room, bytes);
        std::memcpy(m_filling->data.data() + m_filling->used, from, take);
        m_filling->used += take;
        from += take;
        bytes -= take;
        if (m_filling->used == m_filling->data.size()) {
            // Clears m_filling so the next pass takes a fresh empty buffer.
            m_ring.PutFull(std::exchange(m_filling, nullptr));
            if (!m_writer.joinable())
                WriteOne();
        }
    }
    return !m_failed.load();
}

bool CWriteBehind::Close() {
    // An empty partial buffer is not handed over.
    if (m_filling && m_filling->used > 0)
        m_ring.PutFull(m_filling);
    m_filling = nullptr;
    m_ring.Finish();
    if (m_writer.joinable())
        m_writer.join();
    else
        while (WriteOne()) {
        }
    // False when the file fails to close or when any buffer write failed.
    return m_file.Close() && !m_failed.load();
}
