#pragma once
// The background job that writes a working file's peak file: one min/max record
// per block of samples-per-block frames.
#include "engine/document/ICallbackConnectUI.h"
#include "foundation/ITask.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

class CRawFile;

class CTaskExtraBlock : public ITask {
public:
    // building is cleared when the job ends, however it ends; the owner, when
    // there is one, hears of a complete peak file.
    CTaskExtraBlock(const std::wstring& peakPath, const std::wstring& workingPath, int channels,
                    int samplesPerBlock, std::atomic<bool>* building, ICallbackConnectUI* owner);
    ~CTaskExtraBlock() override;

    bool Run() override;
    // Also ends a wait for another job that writes the same peak file.
    void Stop() override { m_stop.request_stop(); }

    std::uint64_t BytesWritten() const { return m_bytesWritten.load(); }

    // One writer of a peak file at a time.
    struct FileGate;

private:
    bool Build();
    bool Extract(CRawFile& in, CRawFile& out);

    std::wstring m_peakPath;
    std::wstring m_workingPath;
    int m_channels;
    int m_samplesPerBlock;
    std::atomic<bool>* m_building;
    ICallbackConnectUI* m_owner;
    std::stop_source m_stop;
    std::atomic<std::uint64_t> m_bytesWritten{0};
    // Shared by every job writing the same peak file, across documents.
    std::shared_ptr<FileGate> m_gate;
};
