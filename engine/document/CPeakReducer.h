#pragma once
// Reduces a working file to its peak records on a few threads at once: each
// thread reads chunks of the file and reduces every piece while it is still in
// that core's cache, and the records come out in the file's order. At most a
// few chunks wait to be handed on, however far one thread runs ahead.
#include "engine/document/CRangeSample.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CRawFile;

class CPeakReducer {
public:
    // Takes what it is handed on; false stops the reduction.
    using Sink = std::function<bool(const CRangeSample* records, std::size_t count)>;
    // Bytes of the file each thread reads and reduces at a time.
    static constexpr std::size_t kChunkBytes = 1 << 22;

    // in is read from its start, by offset when size (its bytes) is known,
    // else (a pipe) from its position on one thread. It stays open and
    // untouched by others until Run returns.
    CPeakReducer(CRawFile& in, const std::uint64_t* size, std::uint64_t blockSamples);
    CPeakReducer(const CPeakReducer&) = delete;
    CPeakReducer& operator=(const CPeakReducer&) = delete;

    // One record per blockSamples samples until the file ends, the last block
    // maybe shorter, handed to sink in order in pieces. False when a read
    // failed, sink refused or stop was requested; a prefix of the records may
    // have been handed on then.
    bool Run(std::stop_token stop, const Sink& sink);

private:
    struct Chunk {
        std::vector<CRangeSample> records;
        bool continues = false; // its first record's block began in the chunk before
        bool ends = false;      // the file ended in it, or a read failed
        bool failed = false;
    };

    // As many threads as are worth it and can start; none leaves the work to
    // the caller's thread.
    std::vector<std::thread> StartThreads(std::stop_token stop);
    // Takes the chunks in order and hands their records on; alone, this
    // thread reduces each one first.
    bool HandOn(std::stop_token stop, const Sink& sink, bool alone);
    // Claims the next chunk and reduces it; false when there is none to claim.
    bool ReduceNext(std::stop_token stop, std::vector<std::byte>& buffer);
    Chunk Reduce(std::uint64_t index, std::stop_token stop, std::vector<std::byte>& buffer);
    void Work(std::stop_token stop);
    // Chunk index once it is reduced: past the file's end an empty chunk that
    // ends it, after a stop one that failed.
    Chunk Take(std::uint64_t index, std::stop_token stop);
    // Wakes every wait for good, so that the threads can be joined.
    void Close();

    CRawFile& m_in;
    const bool m_byOffset;
    const std::uint64_t m_blockSamples;
    std::size_t m_ahead = 1; // chunks that may be claimed beyond the one taken last
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::uint64_t m_claimed = 0; // guarded by m_mutex: chunks claimed so far
    std::uint64_t m_taken = 0;   // guarded by m_mutex: chunks handed on so far
    std::uint64_t m_end;         // guarded by m_mutex: chunks the file has, as far as known
    std::map<std::uint64_t, Chunk> m_reduced; // guarded by m_mutex
    bool m_closed = false;                    // guarded by m_mutex
};
