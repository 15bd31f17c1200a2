#include "engine/document/CPeakReducer.h"

#include "engine/document/CRawFile.h"
#include "platform/threads/ThreadSignalStack.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <thread>

namespace {

// Each read stays in the reading core's cache until it is reduced.
constexpr std::size_t kReadBytes = 1 << 17;
static_assert(CPeakReducer::kChunkBytes % kReadBytes == 0, "a chunk is a whole number of reads");
constexpr std::size_t kChunksAheadPerThread = 2;
constexpr std::size_t kWriteRecords = 1 << 14; // 64 KiB per hand-on
// Reading from the page cache is a copy bound by memory, which a few threads
// share: more of them only take cores from the rest of the program.
constexpr unsigned kMaxThreads = 2;

// The dynamic linker picks a variant before ThreadSanitizer has started, and
// the instrumented picker then crashes the program: that build keeps one.
#if defined(__SANITIZE_THREAD__)
#define TME_FOLD_VARIANTS
#else
#define TME_FOLD_VARIANTS __attribute__((target_clones("avx2", "default")))
#endif

unsigned ThreadsFor(std::uint64_t chunks) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::min<std::uint64_t>({kMaxThreads, std::max(1u, cores - 1), chunks}));
}

// Folds samples into the open block; each block that fills goes to records.
TME_FOLD_VARIANTS void
Fold(const std::int16_t* samples, std::size_t count, std::uint64_t blockSamples,
     std::uint64_t& inBlock, CRangeSample& block, std::vector<CRangeSample>& records) {
    for (std::size_t at = 0; at < count;) {
        const auto take =
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSamples - inBlock, count - at));
        block.Merge(SummariseSamples(samples + at, take));
        at += take;
        inBlock += take;
        if (inBlock == blockSamples) {
            records.push_back(block);
            block = {};
            inBlock = 0;
        }
    }
}

} // namespace

CPeakReducer::CPeakReducer(CRawFile& in, const std::uint64_t* size, std::uint64_t blockSamples)
    : m_in(in), m_byOffset(size != nullptr),
      m_blockSamples(std::max<std::uint64_t>(1, blockSamples)),
      m_end(size ? (*size + kChunkBytes - 1) / kChunkBytes
                 : std::numeric_limits<std::uint64_t>::max()) {}

bool CPeakReducer::Run(std::stop_token stop, const Sink& sink) {
    std::vector<std::thread> threads = StartThreads(stop);
    const bool complete = HandOn(stop, sink, threads.empty());
    Close();
    for (std::thread& thread : threads)
        thread.join();
    return complete;
}

std::vector<std::thread> CPeakReducer::StartThreads(std::stop_token stop) {
    // A pipe gives its bytes in order only: one thread reads it all.
    const unsigned wanted = m_byOffset ? ThreadsFor(m_end) : 1;
    m_ahead = kChunksAheadPerThread * std::max(1u, wanted);
    std::vector<std::thread> threads;
    try {
        while (threads.size() < wanted)
            threads.emplace_back(&CPeakReducer::Work, this, stop);
    } catch (const std::system_error&) {
        // Fewer threads to spare: the ones started do the work, or the caller's.
    }
    return threads;
}

bool CPeakReducer::HandOn(std::stop_token stop, const Sink& sink, bool alone) {
    std::vector<std::byte> buffer;
    std::vector<CRangeSample> out;
    for (std::uint64_t index = 0;; ++index) {
        if (alone)
            ReduceNext(stop, buffer);
        const Chunk chunk = Take(index, stop);
        if (chunk.failed)
            return false;
        auto from = chunk.records.begin();
        if (chunk.continues && !out.empty() && from != chunk.records.end())
            out.back().Merge(*from++);
        out.insert(out.end(), from, chunk.records.end());
        if (chunk.ends)
            return sink(out.data(), out.size());
        // The last record stays: the next chunk may continue its block.
        if (out.size() > kWriteRecords) {
            if (!sink(out.data(), out.size() - 1))
                return false;
            out.erase(out.begin(), out.end() - 1);
        }
    }
}

void CPeakReducer::Work(std::stop_token stop) {
    InstallThreadSignalStack();
    std::vector<std::byte> buffer;
    while (ReduceNext(stop, buffer)) {
    }
}

bool CPeakReducer::ReduceNext(std::stop_token stop, std::vector<std::byte>& buffer) {
    std::uint64_t index = 0;
    {
        std::unique_lock lock(m_mutex);
        const bool room = m_changed.wait(lock, stop, [&] {
            return m_closed || m_claimed >= m_end || m_claimed < m_taken + m_ahead;
        });
        if (!room || m_closed || m_claimed >= m_end)
            return false;
        index = m_claimed++;
    }
    Chunk chunk = Reduce(index, stop, buffer);
    {
        std::lock_guard lock(m_mutex);
        if (chunk.ends)
            m_end = std::min(m_end, index + 1);
        m_reduced.emplace(index, std::move(chunk));
    }
    m_changed.notify_all();
    return true;
}

CPeakReducer::Chunk CPeakReducer::Reduce(std::uint64_t index, std::stop_token stop,
                                         std::vector<std::byte>& buffer) {
    buffer.resize(kReadBytes);
    const std::uint64_t first = index * kChunkBytes;
    std::uint64_t inBlock = first / sizeof(std::int16_t) % m_blockSamples;
    Chunk chunk;
    chunk.continues = inBlock != 0;
    chunk.records.reserve(kChunkBytes / sizeof(std::int16_t) / m_blockSamples + 2);
    CRangeSample block;
    for (std::size_t at = 0; at < kChunkBytes && !chunk.ends; at += kReadBytes) {
        std::int64_t got = -1;
        if (!stop.stop_requested())
            got = m_byOffset ? m_in.ReadAt(first + at, buffer.data(), kReadBytes)
                             : m_in.Read(buffer.data(), kReadBytes);
        chunk.failed = got < 0;
        chunk.ends = got < static_cast<std::int64_t>(kReadBytes);
        const auto samples =
            static_cast<std::size_t>(std::max<std::int64_t>(got, 0)) / sizeof(std::int16_t);
        Fold(reinterpret_cast<const std::int16_t*>(buffer.data()), samples, m_blockSamples, inBlock,
             block, chunk.records);
    }
    if (inBlock > 0)
        chunk.records.push_back(block); // a block the next chunk continues, or the shorter last
    return chunk;
}

CPeakReducer::Chunk CPeakReducer::Take(std::uint64_t index, std::stop_token stop) {
    Chunk chunk;
    {
        std::unique_lock lock(m_mutex);
        const bool ready =
            m_changed.wait(lock, stop, [&] { return index >= m_end || m_reduced.contains(index); });
        auto found = m_reduced.find(index);
        if (!ready || found == m_reduced.end()) {
            // Past the last chunk there is nothing more; a stop is a failure.
            chunk.ends = true;
            chunk.failed = !ready;
            return chunk;
        }
        chunk = std::move(found->second);
        m_reduced.erase(found);
        m_taken = index + 1;
    }
    m_changed.notify_all();
    return chunk;
}

void CPeakReducer::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}
