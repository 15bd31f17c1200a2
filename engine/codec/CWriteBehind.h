#pragma once
// Writes a new file on a thread of its own: Write copies the bytes into one of
// a few buffers and returns while an earlier buffer is written, so that
// making the bytes overlaps writing them. Memory stays at those buffers.
// Without a thread to spare each full buffer is written when it fills.
#include "engine/document/CBufferRing.h"
#include "engine/document/CRawFile.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

class CWriteBehind {
public:
    CWriteBehind(std::size_t bufferBytes, std::size_t buffers);
    // Stops writing and waits for the thread; what was written stays on disk
    // for the caller to remove.
    ~CWriteBehind();
    CWriteBehind(const CWriteBehind&) = delete;
    CWriteBehind& operator=(const CWriteBehind&) = delete;

    // Creates the file or empties an existing one; false when it cannot.
    bool Open(const std::wstring& path);
    // False once a write has failed (disk full); nothing more is written then.
    bool Write(const void* data, std::size_t bytes);
    // Writes what is left and closes the file; false when any write or the
    // close failed.
    bool Close();

private:
    // Writes the next full buffer; false when there is none or the write failed.
    bool WriteOne();
    void WriteAll();
    void Stop();

    CRawFile m_file;
    CBufferRing m_ring;
    CBufferRing::Buffer* m_filling = nullptr; // the buffer Write copies into
    std::atomic<bool> m_failed{false};
    std::thread m_writer; // started by Open
};
