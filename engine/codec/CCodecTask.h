#pragma once
// What the import and export jobs share: the codec, the stop flags and progress
// posted to the main window as UM_PROGRESS.
#include "engine/actions/CStateMessage.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/ITask.h"

#include <atomic>

class CCodecTask : public ITask, public IProgressHandler {
public:
    void Stop() override {
        m_notCancelled.exchange(false);
        m_codec.Stop();
    }
    bool OnDecodeProgress(const SStringW&, uint64_t done, uint64_t total) override {
        return PostProgress(done, total);
    }
    bool OnEncodeProgress(const SStringW&, uint64_t done, uint64_t total) override {
        return PostProgress(done, total);
    }

protected:
    explicit CCodecTask(HWND window) : m_window(window) { m_codec.SetProgressHandler(this); }
    bool Cancelled() const { return !m_notCancelled; }
    bool PostProgress(uint64_t done, uint64_t total) {
        if (IsWindow(m_window))
            PostMessage(m_window, UM_PROGRESS, 0, ProgressPercent(done, total));
        return true;
    }

    HWND m_window;
    CAudioCodec m_codec;

private:
    std::atomic<bool> m_notCancelled{true};
};
