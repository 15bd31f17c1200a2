#include "view/CTrackNotifier.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {
std::mutex g_notifiersMutex;
// Reachable until exit and never destroyed: a worker may still call one late.
auto* g_notifiers = new std::vector<std::unique_ptr<CTrackNotifier>>; // guarded by g_notifiersMutex
} // namespace

CTrackNotifier& CTrackNotifier::Create(LPARAM tag) {
    std::lock_guard lock(g_notifiersMutex);
    g_notifiers->push_back(std::unique_ptr<CTrackNotifier>(new CTrackNotifier(tag)));
    return *g_notifiers->back();
}

void CTrackNotifier::SetHost(HWND host) {
    std::lock_guard lock(m_mutex);
    m_host = host;
}

void CTrackNotifier::Detach() {
    std::lock_guard lock(m_mutex);
    m_host = 0;
    m_tag = 0;
}

bool CTrackNotifier::OnNotify(int code, int /*arg*/) {
    // A post never blocks, so holding the lock keeps Detach a clean cut.
    std::lock_guard lock(m_mutex);
    if (m_host != 0)
        PostMessage(m_host, UM_TRACK_NOTIFY, static_cast<WPARAM>(code), m_tag);
    return false;
}
