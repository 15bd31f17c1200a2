#pragma once
// A message target for tests: records what it handles; the test pumps it.
#include "platform/messages/Messages.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

struct RecordedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class CRecordingTarget : public IMessageTarget {
public:
    CRecordingTarget();
    ~CRecordingTarget() override;
    CRecordingTarget(const CRecordingTarget&) = delete;
    CRecordingTarget& operator=(const CRecordingTarget&) = delete;

    HWND Handle() const { return m_hwnd; }
    // Optional handler run for each message as it is pumped; its result is returned.
    void SetHandler(std::function<LRESULT(const RecordedMessage&)> handler);

    int Pump();
    // Pumps until a message with this id has been recorded; false on timeout.
    bool WaitFor(UINT msg, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::vector<RecordedMessage> Messages(UINT msg) const;
    const std::vector<RecordedMessage>& All() const { return m_messages; }
    void Clear() { m_messages.clear(); }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void WakeUp() override;

private:
    HWND m_hwnd = 0;
    std::vector<RecordedMessage> m_messages;
    std::function<LRESULT(const RecordedMessage&)> m_handler;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};
