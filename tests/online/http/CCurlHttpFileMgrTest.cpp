/*
 * Drives CCurlHttpFileMgr against local test servers. Files are queued with a user value and Start
 * runs them. The observer's finished callback records each result under that value, so a test can
 * wait on a condition variable until enough results are in. The tests cover two downloads at once,
 * a retry versus giving up after a 500, and cancelling a download mid-transfer.
 */
#include "online/http/CCurlHttpFileMgr.h"

#include "online/http/DownloadTestUtil.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace {

constexpr auto kLongWait = std::chrono::seconds(60);

// Records each end and each retry; gives up on retries when told to.
class Recorder : public CCurlHttpFileMgrInterface2 {
public:
    // Fires onBytes on every callback with bytes done, not only the first, so a caller that wants
    // a single action must guard it.
    int progress(CCurlHttpFileMgr*, CCurlHttpFile* file, int64_t done, int64_t) override {
        if (done > 0 && onBytes)
            onBytes(file);
        return 0;
    }
    void finished(CCurlHttpFileMgr*, CCurlHttpFile* file, bool ok) override {
        std::lock_guard lock(m_mutex);
        results[file->GetUserValue()] = ok;
        m_changed.notify_all();
    }
    // Returning true ends the download as failed and false lets the next attempt run, as the retry
    // test checks for both values.
    bool retry(CCurlHttpFileMgr*, CCurlHttpFile*, int attempt) override {
        std::lock_guard lock(m_mutex);
        attempts.push_back(attempt);
        return giveUp;
    }
    bool WaitForResults(size_t count) {
        std::unique_lock lock(m_mutex);
        // Returns false if fewer than count results arrive within 60 seconds.
        return m_changed.wait_for(lock, kLongWait, [&] { return results.size() >= count; });
    }

    std::function<void(CCurlHttpFile*)> onBytes;
    std::map<int, bool> results; // user value -> ok
    std::vector<int> attempts;
    bool giveUp = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Answers 500 to the first failures requests, then serves content.
class FlakyServer {
public:
    FlakyServer(std::string content, int failures)
        : m_content(std::move(content)), m_server([this, failures](const TestRequest& request) {
              // m_count counts every request the server sees, so with failures 1 only the very
              // first one gets a 500.
              if (++m_count <= failures) {
                  TestReply reply;
                  reply.status = 500;
                  return reply;
              }
              return FileReply(request, m_content);
          }) {}
    std::string Url() const { return m_server.Url("/f.bin"); }

private:
    std::string m_content;
    std::atomic<int> m_count{0};
    // Declared last, so the server starts after m_content and m_count exist and stops before they
    // are destroyed; its handler reads both.
    TestHttpServer m_server;
};

} // namespace

TEST(CCurlHttpFileMgr, DownloadsEachQueuedFileOnItsOwnThread) {
    const std::string first = PatternBytes(100000);
    const std::string second = PatternBytes(70000);
    FileServer one(first);
    FileServer two(second);
    ScratchFolder folder;
    Recorder recorder;
    CCurlHttpFileMgr manager;
    manager.SetObserver(&recorder);
    ASSERT_TRUE(manager.AddDownloadTo(one.Url(), folder.WidePath("one.bin"), 1));
    // AddDownload takes a folder and names the file from the address, so this file lands in
    // in/two.bin, while AddDownloadTo takes the full path.
    ASSERT_TRUE(manager.AddDownload(two.Url("/dir/two.bin"), folder.WidePath("in"), 2));
    ASSERT_TRUE(manager.Start());

    ASSERT_TRUE(recorder.WaitForResults(2));
    EXPECT_TRUE(recorder.results[1]);
    EXPECT_TRUE(recorder.results[2]);
    EXPECT_EQ(folder.ReadFile("one.bin"), first);
    EXPECT_EQ(folder.ReadFile("in/two.bin"), second);
}

// The first answer fails; the observer either lets the retry run or gives up.
TEST(CCurlHttpFileMgr, RetriesAFailedDownloadUnlessTheObserverGivesUp) {
    for (bool giveUp : {false, true}) {
        const std::string content = PatternBytes(50000);
        FlakyServer server(content, 1);
        ScratchFolder folder;
        Recorder recorder;
        recorder.giveUp = giveUp;
        CCurlHttpFileMgr manager;
        manager.SetObserver(&recorder);
        manager.SetRetryCount(3);
        manager.AddDownloadTo(server.Url(), folder.WidePath("f.bin"), 7);
        manager.Start();

        ASSERT_TRUE(recorder.WaitForResults(1));
        EXPECT_EQ(recorder.results[7], !giveUp);
        // In both rounds retry is called exactly once, numbered 1: after the first 500 the
        // download either gives up or succeeds on the next try.
        EXPECT_EQ(recorder.attempts, std::vector<int>{1});
        EXPECT_EQ(folder.ReadFile("f.bin"), giveUp ? "" : content);
    }
}

TEST(CCurlHttpFileMgr, CancelAllEndsARunningDownload) {
    FileServer server(PatternBytes(100000), 2, 1000);
    ScratchFolder folder;
    Recorder recorder;
    CCurlHttpFileMgr manager;
    std::atomic<bool> cancelled = false;
    std::thread canceller;
    recorder.onBytes = [&](CCurlHttpFile*) {
        // The exchange lets only the first progress callback start the canceller thread.
        if (!cancelled.exchange(true))
            canceller = std::thread([&] { manager.CancelAll(); });
    };
    manager.SetObserver(&recorder);
    manager.SetRetryCount(2);
    manager.AddDownloadTo(server.Url(), folder.WidePath("f.bin"), 3);
    manager.Start();

    ASSERT_TRUE(recorder.WaitForResults(1));
    canceller.join();
    EXPECT_FALSE(recorder.results[3]);
    EXPECT_TRUE(recorder.attempts.empty()); // a cancelled download is not retried
    manager.StopAll();
    // After StopAll the folder must be empty, so the cancelled download has left no partial file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}
