/*
 * Tests CTrackNotifier, which posts UM_TRACK_NOTIFY to the message target set as its host, with
 * the code as wParam and its creation tag as lParam. CTrackHost registers itself as a message
 * target and keeps every such message that PumpMessages delivers. The tests check that posts stop
 * for good after Detach or after the host is unregistered, including posts racing from a worker
 * thread and from peak-building jobs of a document whose control and host are already gone.
 */
#include "view/CTrackNotifier.h"
#include "TrackTestDoc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A host window that keeps every UM_TRACK_NOTIFY it is handed.
struct CTrackHost : IMessageTarget {
    // Registering yields the handle that the notifier is given as its host.
    CTrackHost() : id(RegisterMessageTarget(this)) {}
    // Unregisters on destruction, so the id is dead afterwards and posts to it are refused.
    ~CTrackHost() override { Close(); }
    void Close() { UnregisterMessageTarget(id); }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == UM_TRACK_NOTIFY)
            posts.push_back({static_cast<int>(wParam), lParam});
        return 0;
    }
    void WakeUp() override {}
    std::vector<std::pair<int, LPARAM>> posts;
    HWND id;
};

constexpr LPARAM kTag = 0x5eed;

TEST(TrackNotifier, PostsCodeAndTagToItsHost) {
    CTrackHost host;
    CTrackNotifier& notifier = CTrackNotifier::Create(kTag);
    // OnNotify returns false with or without a host.
    EXPECT_FALSE(notifier.OnNotify(1, 77)) << "never handled";
    notifier.SetHost(host.id);
    EXPECT_FALSE(notifier.OnNotify(1, 77));
    notifier.OnNotify(0, 0);
    // Posts wait in the queue until they are pumped, and they arrive in the order posted.
    PumpMessages(host.id);
    EXPECT_EQ(host.posts, (std::vector<std::pair<int, LPARAM>>{{1, kTag}, {0, kTag}}));
}

TEST(TrackNotifier, NothingIsPostedAfterDetachOrToAClosedHost) {
    CTrackHost host;
    CTrackNotifier& notifier = CTrackNotifier::Create(kTag);
    notifier.SetHost(host.id);
    notifier.Detach();
    notifier.OnNotify(1, 0);
    // PumpMessages returns 0 here: the post made after Detach never reached the queue.
    EXPECT_EQ(PumpMessages(host.id), 0);

    CTrackNotifier& other = CTrackNotifier::Create(kTag);
    other.SetHost(host.id);
    // The host is unregistered while the notifier still holds its id.
    host.Close();
    EXPECT_FALSE(other.OnNotify(0, 0));
}

TEST(TrackNotifier, DetachIsACleanCutForAWorkerThread) {
    CTrackHost host;
    CTrackNotifier& notifier = CTrackNotifier::Create(kTag);
    notifier.SetHost(host.id);
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread worker([&] {
        while (!stop.load()) {
            notifier.OnNotify(0, 0);
            ++calls;
        }
    });
    while (calls.load() < 10)
        std::this_thread::yield();
    // Posts made before Detach may still be queued and are counted by this pump. Any later post
    // would raise the count.
    notifier.Detach();
    PumpMessages(host.id);
    const std::size_t delivered = host.posts.size();
    // Ten more worker calls run after Detach to give a late post the chance to arrive.
    while (calls.load() < 20)
        std::this_thread::yield();
    stop.store(true);
    worker.join();
    PumpMessages(host.id);
    EXPECT_EQ(host.posts.size(), delivered);
    EXPECT_GE(delivered, 1u);
}

// The control and its host go while the document and a result record's copy
// of it build their peak files: the workers finish without a post.
TEST(TrackNotifier, PeakJobsOutlivingTheControlPostNothing) {
    CTrackTestDoc file(441000, 22, 20.0f);
    CTrackTestDoc recorded(441000, 22, 20.0f);
    auto host = std::make_unique<CTrackHost>();
    CTrackNotifier& notifier = CTrackNotifier::Create(kTag);
    notifier.SetHost(host->id);
    // The notifier owns the document, and the copy made next keeps the same owner.
    file.doc.SetOwner(&notifier);
    CWaveDoc record = file.doc;
    record.OpenPcm(recorded.Path().wstring(), 44100, 2);
    file.doc.BuildBlocks(true, 500.0f);
    record.BuildBlocks(true, 700.0f);
    // Detach comes before the host is destroyed, while both peak jobs may still be running.
    notifier.Detach();
    const HWND id = host->id;
    host.reset();
    record.File().StartExtract(L""); // joins
    file.doc.File().StartExtract(L"");
    EXPECT_EQ(PumpMessages(id), 0);
}

} // namespace
