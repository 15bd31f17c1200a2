#pragma once
// Queues downloads and runs each on a thread of its own, with retries, telling
// an observer of progress and of each end. The observer is called on the
// download threads, one call at a time; it must not call StopAll or destroy
// the manager from inside those calls.
#include "foundation/CCriticalSection.h"
#include "online/http/CCurlHttpFile.h"
#include "online/http/CCurlHttpFileInterface.h"
#include "online/http/threadtask.h"

#include <atomic>
#include <list>
#include <memory>
#include <string>

class CCurlHttpFileMgr : public CCurlHttpFileInterface {
public:
    using FilePtr = std::shared_ptr<CCurlHttpFile>;

    CCurlHttpFileMgr() = default;
    // StopAll.
    ~CCurlHttpFileMgr() override;
    CCurlHttpFileMgr(const CCurlHttpFileMgr&) = delete;
    CCurlHttpFileMgr& operator=(const CCurlHttpFileMgr&) = delete;

    // Queues url for folder under the server's name for it (asked at once);
    // null when there is no safe name or the folder cannot be made.
    FilePtr AddDownload(const std::string& url, const std::wstring& folder, int userValue);
    // Queues url for localPath.
    FilePtr AddDownloadTo(const std::string& url, const std::wstring& localPath, int userValue);
    // Starts the dispatcher unless it runs; false when it cannot start.
    bool Start();
    // Stops the dispatcher, cancels and waits for every download, forgets all.
    void StopAll();
    void CancelAll();
    void ClearBusy();

    // Further attempts after a failed one (0 = none).
    int GetRetryCount() const { return m_retryCount; }
    void SetRetryCount(int count) { m_retryCount = count; }
    // Given to each download when not 0.
    int GetConnectTimeout() const { return m_connectTimeoutMs; }
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int GetTimeout() const { return m_timeoutMs; }
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    CCurlHttpFileMgrInterface* GetObserver() const { return m_observer; }
    // Not owned; outlives the manager. Set before Start.
    void SetObserver(CCurlHttpFileMgrInterface* observer) { m_observer = observer; }

    int progress(CCurlHttpFile* file, int64_t done, int64_t total) override;

private:
    FilePtr prepare(const std::string& url, int userValue);
    FilePtr takeIdle();
    void applyTimeouts(CCurlHttpFile& file) const;
    void enqueue(const FilePtr& file);
    FilePtr popPending();
    bool dispatch();
    void launch(const FilePtr& file);
    bool download(const FilePtr& file);
    void tellFinished(const FilePtr& file, bool ok);

    std::list<FilePtr> m_pending; // guarded by m_pendingLock
    CCriticalSection m_pendingLock;
    std::list<FilePtr> m_active; // guarded by m_activeLock
    CCriticalSection m_activeLock;
    CCurlHttpFileMgrInterface* m_observer = nullptr; // calls guarded by m_observerLock
    threadtask<bool> m_dispatcher;
    std::atomic<int> m_stop = 0;
    std::list<std::unique_ptr<threadtask<bool>>> m_threads; // guarded by m_threadsLock
    CCriticalSection m_threadsLock;
    CCriticalSection m_observerLock;
    std::atomic<int> m_retryCount = 0;
    std::atomic<int> m_connectTimeoutMs = 0;
    std::atomic<int> m_timeoutMs = 0;
};
