#pragma once
// One build of a peak file: the background job that writes it and what it was
// planned for. The documents that use a build share it, so a result record
// whose worker built the peaks can hand them to the view's copy without the
// audio being read again. The last holder stops and joins a running job.
#include "engine/document/CWorkingFiles.h"
#include "engine/document/ICallbackConnectUI.h"
#include "foundation/CTaskPool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What a peak file holds: the working file it summarises and the block size.
struct CPeakPlan {
    std::wstring peakPath;
    std::wstring path;
    std::uint64_t size = 0; // bytes of the working file
    int channels = 0;
    int samplesPerBlock = 0;

    bool operator==(const CPeakPlan&) const = default;
};

class CPeakBuild final : public ICallbackConnectUI {
    // Only Start makes a build: one without its job would still claim the peak file.
    struct StartKey {
        explicit StartKey() = default;
    };

public:
    // Starts writing the peak file; the owner, when there is one, hears when it
    // is complete. A build started later for the same peak file supersedes this
    // one. The files, when given, stay until the build is gone, so that they
    // are never removed under its job, nor written again after their removal.
    static std::shared_ptr<CPeakBuild> Start(const CPeakPlan& plan, ICallbackConnectUI* owner,
                                             std::shared_ptr<const CWorkingFiles> files = {});
    CPeakBuild(StartKey, const CPeakPlan& plan, std::shared_ptr<const CWorkingFiles> files);
    ~CPeakBuild() override;
    CPeakBuild(const CPeakBuild&) = delete;
    CPeakBuild& operator=(const CPeakBuild&) = delete;

    const CPeakPlan& Plan() const { return m_plan; }
    // Unique to this build within the process.
    std::uint64_t Generation() const { return m_generation; }
    bool IsBuilding() const { return m_building.load(); }
    // Whether the peak file is this build's own: being written, or whole on
    // disk, and no later build of it started since.
    bool Holds() const;
    // The owner hears of the complete peak file too: at once when the job
    // already ended.
    void AddOwner(ICallbackConnectUI* owner);
    // Keeps files that became owned after this build started, when they are
    // its working file's and it keeps none yet, so that they are not removed
    // under its job.
    void Hold(const std::shared_ptr<const CWorkingFiles>& files);

    // Builds started in this process: each one reads its working file.
    static std::uint64_t StartedCount();

    // From the job: the peak file is complete.
    bool OnNotify(int code, int arg) override;

private:
    void StartJob();
    bool PeakFileIsWhole() const;

    const CPeakPlan m_plan;
    const std::uint64_t m_generation;
    std::atomic<bool> m_building{false};
    std::mutex m_mutex;
    std::vector<ICallbackConnectUI*> m_owners;     // guarded by m_mutex
    std::shared_ptr<const CWorkingFiles> m_files; // guarded by m_mutex
    // Last: destroyed first, so the job never outlives the fields it writes.
    CTaskPool m_pool{1};
};
