#include "engine/document/CPeakBuild.h"

#include "engine/document/CRangeSample.h"
#include "engine/document/CRawFile.h"
#include "engine/document/CTaskExtraBlock.h"

#include <algorithm>
#include <map>

namespace {

// The latest build of each peak file, by generation; an entry goes with its build.
class LatestBuilds {
public:
    std::uint64_t Begin(const std::wstring& peakPath) {
        std::lock_guard lock(m_mutex);
        return m_latest[peakPath] = ++m_generations;
    }
    bool IsLatest(const std::wstring& peakPath, std::uint64_t generation) const {
        std::lock_guard lock(m_mutex);
        auto found = m_latest.find(peakPath);
        return found != m_latest.end() && found->second == generation;
    }
    void End(const std::wstring& peakPath, std::uint64_t generation) {
        std::lock_guard lock(m_mutex);
        auto found = m_latest.find(peakPath);
        if (found != m_latest.end() && found->second == generation)
            m_latest.erase(found);
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::wstring, std::uint64_t> m_latest;
    std::uint64_t m_generations = 0;
};

LatestBuilds& Latest() {
    static LatestBuilds builds;
    return builds;
}

std::atomic<unsigned> g_jobCounter{0};
std::atomic<std::uint64_t> g_started{0};

} // namespace

std::shared_ptr<CPeakBuild> CPeakBuild::Start(const CPeakPlan& plan, ICallbackConnectUI* owner,
                                              std::shared_ptr<const CWorkingFiles> files) {
    auto build = std::make_shared<CPeakBuild>(StartKey(), plan, std::move(files));
    if (owner)
        build->m_owners.push_back(owner); // no job yet: nobody else sees it
    build->StartJob();
    return build;
}

CPeakBuild::CPeakBuild(StartKey, const CPeakPlan& plan, std::shared_ptr<const CWorkingFiles> files)
    : m_plan(plan), m_generation(Latest().Begin(plan.peakPath)), m_files(std::move(files)) {}

CPeakBuild::~CPeakBuild() {
    m_pool.StopAll(true); // before the flag and owners go: the job uses them
    Latest().End(m_plan.peakPath, m_generation);
}

void CPeakBuild::StartJob() {
    auto job = std::make_shared<CTaskExtraBlock>(m_plan.peakPath, m_plan.path, m_plan.channels,
                                                 m_plan.samplesPerBlock, &m_building, this);
    m_building.store(true); // before the job can start and clear it
    ++g_started;
    if (!m_pool.AddTask(std::to_wstring(++g_jobCounter), job))
        m_building.store(false);
}

std::uint64_t CPeakBuild::StartedCount() {
    return g_started.load();
}

// A job that ended early leaves a short peak file; one whose file was since
// deleted or cut short no longer counts either.
bool CPeakBuild::Holds() const {
    return Latest().IsLatest(m_plan.peakPath, m_generation) &&
           (m_building.load() || PeakFileIsWhole());
}

bool CPeakBuild::PeakFileIsWhole() const {
    const auto blockSamples = static_cast<std::uint64_t>(m_plan.samplesPerBlock) *
                              static_cast<std::uint64_t>(m_plan.channels);
    if (blockSamples == 0)
        return false;
    const std::uint64_t samples = m_plan.size / sizeof(std::int16_t);
    const std::uint64_t records = (samples + blockSamples - 1) / blockSamples;
    std::uint64_t bytes = 0;
    return CRawFile::SizeOf(m_plan.peakPath, bytes) && bytes == records * sizeof(CRangeSample);
}

// A job that has just ended may not have reported yet: the new owner hears of
// it now, and maybe again from the job, rather than not at all.
void CPeakBuild::AddOwner(ICallbackConnectUI* owner) {
    if (!owner)
        return;
    bool ended = false;
    {
        // The job clears the flag before it takes the lock to tell the owners.
        std::lock_guard lock(m_mutex);
        if (std::find(m_owners.begin(), m_owners.end(), owner) == m_owners.end())
            m_owners.push_back(owner);
        ended = !m_building.load();
    }
    if (ended)
        owner->OnNotify(0, 0);
}

void CPeakBuild::Hold(const std::shared_ptr<const CWorkingFiles>& files) {
    if (!files || files->Path() != m_plan.path)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_files)
        m_files = files;
}

bool CPeakBuild::OnNotify(int, int) {
    std::vector<ICallbackConnectUI*> owners;
    {
        std::lock_guard lock(m_mutex);
        owners = m_owners;
    }
    for (ICallbackConnectUI* owner : owners)
        owner->OnNotify(0, 0);
    return false;
}
