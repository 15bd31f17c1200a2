/*
 * Registers itself as a message target for its lifetime, appends every handled message to
 * m_messages and answers with the optional handler. WakeUp only raises a flag under m_wakeMutex.
 * WaitFor, on the owner thread, pumps, checks the record and sleeps on that flag until its
 * deadline.
 */
#include "platform/messages/RecordingTarget.h"

#include <algorithm>

CRecordingTarget::CRecordingTarget() : m_hwnd(RegisterMessageTarget(this)) {}

CRecordingTarget::~CRecordingTarget() {
    UnregisterMessageTarget(m_hwnd);
}

void CRecordingTarget::SetHandler(std::function<LRESULT(const RecordedMessage&)> handler) {
    m_handler = std::move(handler);
}

int CRecordingTarget::Pump() {
    return PumpMessages(m_hwnd);
}

bool CRecordingTarget::WaitFor(UINT msg, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    auto seen = [&] {
        return std::any_of(m_messages.begin(), m_messages.end(),
                           [&](const RecordedMessage& m) { return m.msg == msg; });
    };
    for (;;) {
        // Pumping before the check lets messages queued before the call count.
        Pump();
        if (seen())
            return true;
        std::unique_lock lock(m_wakeMutex);
        // A wake-up that comes between Pump and this wait has already set m_woken, so it is not
        // missed. Clearing the flag afterwards makes the next wait sleep until a new WakeUp.
        if (!m_wake.wait_until(lock, deadline, [&] { return m_woken; }))
            return false;
        m_woken = false;
    }
}

std::vector<RecordedMessage> CRecordingTarget::Messages(UINT msg) const {
    std::vector<RecordedMessage> found;
    std::copy_if(m_messages.begin(), m_messages.end(), std::back_inserter(found),
                 [&](const RecordedMessage& m) { return m.msg == msg; });
    return found;
}

LRESULT CRecordingTarget::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    RecordedMessage recorded{msg, wParam, lParam};
    m_messages.push_back(recorded);
    return m_handler ? m_handler(recorded) : 0;
}

void CRecordingTarget::WakeUp() {
    std::lock_guard lock(m_wakeMutex);
    m_woken = true;
    m_wake.notify_all();
}
