#pragma once
// A fixed set of byte buffers passed between two threads: one side fills
// buffers and hands them on in order, the other empties them and gives them
// back. Memory stays at the buffers given at the start, however far one side
// runs ahead.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class CBufferRing {
public:
    struct Buffer {
        std::vector<std::byte> data;
        std::size_t used = 0; // bytes of data that hold something
    };

    CBufferRing(std::size_t count, std::size_t bytes);
    CBufferRing(const CBufferRing&) = delete;
    CBufferRing& operator=(const CBufferRing&) = delete;

    // The filling side: an empty buffer, waiting for one; nullptr once closed.
    Buffer* TakeEmpty();
    void PutFull(Buffer* buffer);
    // No more full buffers will come: the emptying side gets the ones queued,
    // then nullptr.
    void Finish();

    // The emptying side: the next full buffer in order, waiting for one;
    // nullptr once finished and drained, or closed.
    Buffer* TakeFull();
    void PutEmpty(Buffer* buffer);

    // Either side gives up: both sides' waits end with nullptr.
    void Close();

private:
    // Runs change under the lock, then wakes both sides.
    void Change(const std::function<void()>& change);

    std::vector<Buffer> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Buffer*> m_empty; // guarded by m_mutex
    std::deque<Buffer*> m_full;  // guarded by m_mutex
    bool m_finished = false;     // guarded by m_mutex
    bool m_closed = false;       // guarded by m_mutex
};
