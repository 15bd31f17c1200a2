/*
 * Tests CRaiseRelay, which is given a message number and posts that message to the window set with
 * SetWindow each time Request is called. Requests made while no live window is set, even from
 * another thread, collapse into one pending message, and it is delivered once SetWindow gives a
 * window. CRecordingTarget provides the window, and Pump collects the messages posted to it.
 */
#include "foundation/CRaiseRelay.h"
#include "platform/messages/RecordingTarget.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// The message number handed to the relay and looked up among the recorded messages.
constexpr UINT kRaise = 0x400 + 1760;
} // namespace

TEST(RaiseRelay, RequestsBeforeTheWindowAreKeptAndServedOnceItAppears) {
    CRaiseRelay relay(kRaise);
    // Both requests come from another thread before any window exists.
    std::thread listener([&] {
        relay.Request();
        relay.Request();
    });
    listener.join();
    CRecordingTarget window;
    relay.SetWindow(window.Handle());
    window.Pump();
    // Two requests made before the window gave one message, not two.
    EXPECT_EQ(window.Messages(kRaise).size(), 1u);

    relay.Request();
    window.Pump();
    EXPECT_EQ(window.Messages(kRaise).size(), 2u) << "with a window, each request is posted";
}

TEST(RaiseRelay, RequestWhileTheWindowIsGoneWaitsForTheNextOne) {
    CRaiseRelay relay(kRaise);
    HWND closed;
    {
        CRecordingTarget first;
        closed = first.Handle();
        relay.SetWindow(closed);
    }
    relay.Request(); // the window died without being unset
    relay.SetWindow(0);
    relay.Request();
    CRecordingTarget next;
    relay.SetWindow(next.Handle());
    next.Pump();
    // Both the request to the dead window and the one made with no window arrive at the next
    // window as a single message.
    EXPECT_EQ(next.Messages(kRaise).size(), 1u);
}
