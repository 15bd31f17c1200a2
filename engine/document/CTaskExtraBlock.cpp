#include "engine/document/CTaskExtraBlock.h"

#include "engine/document/CFileRemover.h"
#include "engine/document/CPeakReducer.h"
#include "engine/document/CRangeSample.h"
#include "engine/document/CRawFile.h"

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
    const bool complete = Extract(in, out) && out.Close();
    // Records missing from a file cut short by a full disk would draw as
    // silence; with no peak file the view draws nothing until the next build.
    if (!complete && !m_stop.stop_requested()) {
        out.Close();
        CFileRemover::Instance().Remove(m_peakPath);
    }
    return complete;
}

// A regular file is read by offset on a few threads; anything else in order.
bool CTaskExtraBlock::Extract(CRawFile& in, CRawFile& out) {
    const std::uint64_t blockSamples =
        static_cast<std::uint64_t>(m_samplesPerBlock) * static_cast<std::uint64_t>(m_channels);
    std::uint64_t size = 0;
    const bool regular = in.Size(size);
    CPeakReducer reducer(in, regular ? &size : nullptr, blockSamples);
    return reducer.Run(m_stop.get_token(), [&](const CRangeSample* records, std::size_t count) {
        if (!out.Write(records, count * sizeof(CRangeSample)))
            return false;
        m_bytesWritten += count * sizeof(CRangeSample);
        return true;
    });
}
