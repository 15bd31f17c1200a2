/*
 * Passes a fixed set of buffers between a filling side and a draining side: one takes empty
 * buffers and puts them full, the other takes full ones and puts them back empty. One mutex guards
 * both queues and both flags, and every change wakes all waiters.
 */
#include "engine/document/CBufferRing.h"

CBufferRing::CBufferRing(std::size_t count, std::size_t bytes) : m_buffers(count) {
    for (Buffer& buffer : m_buffers) {
        buffer.data.resize(bytes);
        m_empty.push_back(&buffer);
    }
}

CBufferRing::Buffer* CBufferRing::TakeEmpty() {
    std::unique_lock lock(m_mutex);
    // Closing wins even while buffers are free.
    m_changed.wait(lock, [this] { return m_closed || !m_empty.empty(); });
    if (m_closed)
        return nullptr;
    Buffer* buffer = m_empty.front();
    m_empty.pop_front();
    buffer->used = 0;
    return buffer;
}

void CBufferRing::PutFull(Buffer* buffer) {
    Change([&] { m_full.push_back(buffer); });
}

void CBufferRing::Finish() {
    Change([&] { m_finished = true; });
}

CBufferRing::Buffer* CBufferRing::TakeFull() {
    std::unique_lock lock(m_mutex);
    // After Finish, full buffers still drain; null comes once none are left.
    m_changed.wait(lock, [this] { return m_closed || m_finished || !m_full.empty(); });
    if (m_closed || m_full.empty())
        return nullptr;
    Buffer* buffer = m_full.front();
    m_full.pop_front();
    return buffer;
}

void CBufferRing::PutEmpty(Buffer* buffer) {
    Change([&] { m_empty.push_back(buffer); });
}

void CBufferRing::Close() {
    Change([&] { m_closed = true; });
}

void CBufferRing::Change(const std::function<void()>& change) {
    {
        std::lock_guard lock(m_mutex);
        change();
    }
    m_changed.notify_all();
}
