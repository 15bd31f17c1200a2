#include "engine/document/CTaskExtraBlock.h"

#include "engine/document/CRangeSample.h"
#include "engine/document/CRawFile.h"
#include "engine/document/CReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

struct CTaskExtraBlock::FileGate {
    std::mutex mutex;
    std::condition_variable_any freed; // waits end on a stop request too
    bool busy = false;                 // guarded by mutex
};

namespace {

// Reads of 512 KiB, a few ahead: each stays in the cache until its records are made.
constexpr std::size_t kReadBytes = 1 << 19;
constexpr std::size_t kReadsAhead = 4;
constexpr std::size_t kWriteRecords = 1 << 14; // 64 KiB per write

// Holds a peak file's gate for one job; a stop request ends the wait without it.
class GateHold {
public:
    GateHold(CTaskExtraBlock::FileGate& gate, std::stop_token stop) : m_gate(gate) {
        std::unique_lock lock(gate.mutex);
        m_held = gate.freed.wait(lock, stop, [&] { return !gate.busy; }) && !stop.stop_requested();
        gate.busy = gate.busy || m_held;
    }
    ~GateHold() {
        if (!m_held)
            return;
        {
            std::lock_guard lock(m_gate.mutex);
            m_gate.busy = false;
        }
        m_gate.freed.notify_all();
    }
    GateHold(const GateHold&) = delete;
    GateHold& operator=(const GateHold&) = delete;

    bool Held() const { return m_held; }

private:
    CTaskExtraBlock::FileGate& m_gate;
    bool m_held = false;
};

// Peak jobs by peak file, across documents: an import's result record and the
// view's document build the same file. A new job stops the older ones, and the
// shared gate makes it wait until they have let go of the file.
class PeakFileJobs {
public:
    std::shared_ptr<CTaskExtraBlock::FileGate> Join(const std::wstring& peakPath,
                                                    CTaskExtraBlock* job) {
        std::lock_guard lock(m_mutex);
        Entry& entry = m_entries[peakPath];
        for (CTaskExtraBlock* older : entry.jobs)
            older->Stop();
        entry.jobs.push_back(job);
        if (!entry.gate)
            entry.gate = std::make_shared<CTaskExtraBlock::FileGate>();
        return entry.gate;
    }

    void Leave(const std::wstring& peakPath, CTaskExtraBlock* job) {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(peakPath);
        if (found == m_entries.end())
            return;
        std::erase(found->second.jobs, job);
        if (found->second.jobs.empty())
            m_entries.erase(found);
    }

private:
    struct Entry {
        std::vector<CTaskExtraBlock*> jobs;
        std::shared_ptr<CTaskExtraBlock::FileGate> gate;
    };
    std::mutex m_mutex;
    std::map<std::wstring, Entry> m_entries;
};

PeakFileJobs& Jobs() {
    static PeakFileJobs jobs;
    return jobs;
}

} // namespace

CTaskExtraBlock::CTaskExtraBlock(const std::wstring& peakPath, const std::wstring& workingPath,
                                 int channels, int samplesPerBlock, std::atomic<bool>* building,
                                 ICallbackConnectUI* owner)
    : m_peakPath(peakPath), m_workingPath(workingPath), m_channels(channels),
      m_samplesPerBlock(samplesPerBlock), m_building(building), m_owner(owner),
      m_gate(Jobs().Join(peakPath, this)) {}

CTaskExtraBlock::~CTaskExtraBlock() {
    Jobs().Leave(m_peakPath, this);
}

bool CTaskExtraBlock::Run() {
    bool complete = Build();
    if (m_building)
        m_building->exchange(false);
    if (complete && !m_stop.stop_requested() && m_owner)
        m_owner->OnNotify(0, 0);
    return complete;
}

bool CTaskExtraBlock::Build() {
    if (m_channels < 1 || m_samplesPerBlock < 1 || m_workingPath.empty() || m_peakPath.empty())
        return false;
    // A newer build of this file, or the owner, may stop this one while it waits.
    const GateHold hold(*m_gate, m_stop.get_token());
    if (!hold.Held())
        return false;
    CRawFile in;
    CRawFile out;
    if (!in.OpenRead(m_workingPath) || !out.Create(m_peakPath))
        return false;
    bool complete = Extract(in, out);
    return out.Close() && complete;
}

// Streams the working file in large reads, read ahead on another thread while
// the records of the last read are made; a block may span reads.
bool CTaskExtraBlock::Extract(CRawFile& in, CRawFile& out) {
    const std::uint64_t blockSamples =
        static_cast<std::uint64_t>(m_samplesPerBlock) * static_cast<std::uint64_t>(m_channels);
    CReadAhead reads(in, kReadBytes, kReadsAhead);
    std::vector<CRangeSample> records;
    records.reserve(kWriteRecords);
    CRangeSample block;
    std::uint64_t inBlock = 0;
    auto flush = [&] {
        if (!out.Write(records.data(), records.size() * sizeof(CRangeSample)))
            return false;
        m_bytesWritten += records.size() * sizeof(CRangeSample);
        records.clear();
        return true;
    };
    while (!m_stop.stop_requested()) {
        const std::byte* data = nullptr;
        const std::int64_t got = reads.Next(data);
        if (got < 0)
            return false;
        const auto* samples = reinterpret_cast<const std::int16_t*>(data);
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(std::int16_t);
        for (std::size_t at = 0; at < count;) {
            std::size_t take = static_cast<std::size_t>(
                std::min<std::uint64_t>(blockSamples - inBlock, count - at));
            block.Merge(SummariseSamples(samples + at, take));
            at += take;
            inBlock += take;
            if (inBlock == blockSamples) {
                records.push_back(block);
                block = {};
                inBlock = 0;
            }
        }
        if (records.size() >= kWriteRecords && !flush())
            return false;
        if (static_cast<std::size_t>(got) < kReadBytes) {
            if (inBlock > 0)
                records.push_back(block); // the shorter last block
            return flush();
        }
    }
    flush();
    return false;
}
