/*
 * Tests SendAdCopyData and FillAdCopyData against a CRecordingTarget window. Its handler answers 1
 * only for WM_COPYDATA with dwData 0, a payload exactly kAdCopyDataBytes long and the run-script
 * command. The cases are the answer coming back to the sender, a send from a worker thread that
 * returns only after the owning thread handled it, and nothing being sent for a null window, a
 * destroyed window or a null record.
 */
#include "foundation/AdCopyData.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Answers a copy-data message with 1 when it carries a script record, as the
// bottom bar does, and keeps the script it read.
class CopyDataReceiver {
public:
    CopyDataReceiver() {
        m_target.SetHandler([this](const RecordedMessage& m) -> LRESULT {
            const auto* header = reinterpret_cast<const COPYDATASTRUCT*>(m.lParam);
            // Because of short-circuit evaluation, header is read only when the message is
            // WM_COPYDATA.
            if (m.msg != WM_COPYDATA || header->dwData != 0 || header->cbData != kAdCopyDataBytes)
                return 0;
            const auto* record = static_cast<const AdCopyData*>(header->lpData);
            if (record->command != kAdCommandRunScript)
                return 0;
            m_script = record->script;
            return 1;
        });
    }
    HWND Handle() const { return m_target.Handle(); }
    CRecordingTarget& Target() { return m_target; }
    const std::wstring& Script() const { return m_script; }

private:
    CRecordingTarget m_target;
    std::wstring m_script;
};

AdCopyData ScriptRecord(const wchar_t* script) {
    AdCopyData record;
    record.command = kAdCommandRunScript;
    record.script = script;
    return record;
}

TEST(AdCopyData, RecordTravelsToTheWindowAndItsAnswerComesBack) {
    CopyDataReceiver receiver;
    AdCopyData record = ScriptRecord(L"adStatus('shown')");
    EXPECT_TRUE(SendAdCopyData(receiver.Handle(), &record));
    EXPECT_EQ(receiver.Script(), L"adStatus('shown')");

    AdCopyData empty;
    // A default record does not carry the run-script command, so the handler answers 0 and the
    // send reports false; both sends still reached the window, which makes two recorded messages.
    EXPECT_FALSE(SendAdCopyData(receiver.Handle(), &empty));
    EXPECT_EQ(receiver.Target().Messages(WM_COPYDATA).size(), 2u);

    // The header points at the record itself, with size sizeof(AdCopyData) and dwData 0, the
    // values the handler checks.
    COPYDATASTRUCT header = FillAdCopyData(&record);
    EXPECT_EQ(header.dwData, 0u);
    EXPECT_EQ(header.cbData, sizeof(AdCopyData));
    EXPECT_EQ(header.lpData, &record);
}

TEST(AdCopyData, SendFromAnotherThreadWaitsUntilTheOwnerHandledIt) {
    CopyDataReceiver receiver;
    bool sent = false;
    std::thread sender([&] {
        AdCopyData record = ScriptRecord(L"adStatus('worker')");
        sent = SendAdCopyData(receiver.Handle(), &record);
    });
    // The window belongs to the test thread, so the worker's send can complete only while this
    // thread waits for the message; join comes before reading sent so the worker has finished
    // writing it.
    ASSERT_TRUE(receiver.Target().WaitFor(WM_COPYDATA));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(receiver.Script(), L"adStatus('worker')");
}

TEST(AdCopyData, NullOrDeadWindowAndNullRecordSendNothing) {
    AdCopyData record = ScriptRecord(L"x");
    HWND dead;
    {
        CopyDataReceiver receiver;
        dead = receiver.Handle();
        // With a live window and a null record, nothing at all is recorded.
        EXPECT_FALSE(SendAdCopyData(dead, nullptr));
        EXPECT_TRUE(receiver.Target().All().empty());
    }
    // Once the receiver has gone out of scope, its handle no longer names a window.
    EXPECT_FALSE(SendAdCopyData(dead, &record));
    EXPECT_FALSE(SendAdCopyData(0, &record));
}

} // namespace
