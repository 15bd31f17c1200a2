#pragma once
// Reads a file from its current position to its end on a thread of its own, a
// few buffers ahead of the caller, so that reading overlaps the caller's work
// on what was read before. Without a thread to spare it reads when asked.
#include "engine/document/CBufferRing.h"

#include <cstddef>
#include <cstdint>
#include <thread>

class CRawFile;

class CReadAhead {
public:
    // file stays open and untouched by others until this is destroyed.
    CReadAhead(CRawFile& file, std::size_t bufferBytes, std::size_t buffers);
    // Stops the reading and waits for it.
    ~CReadAhead();
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // The next piece of the file in data: bufferBytes long, shorter only at the
    // end (0 after it); -1 when a read failed. data stays valid until the next
    // call.
    std::int64_t Next(const std::byte*& data);

private:
    // Reads one buffer; false when the file ended or failed.
    bool ReadOne();
    void ReadAll();

    CRawFile& m_file;
    CBufferRing m_ring;
    CBufferRing::Buffer* m_current = nullptr; // the caller's piece
    bool m_readAll = false;                   // when reading in the caller's thread
    std::thread m_reader;                     // last: starts once the fields above exist
};
