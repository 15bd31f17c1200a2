/*
 * Keeps one process-wide sink behind a mutex; output runs the sink under the lock, so replacing it
 * waits for a call in progress.
 */
#include "foundation/DebugOutput.h"

#include <mutex>

namespace {

std::mutex g_sinkMutex;
DebugSink g_sink;

} // namespace

void SetDebugSink(DebugSink sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void OutputDebugStringW(const std::wstring& text) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink(text);
}
