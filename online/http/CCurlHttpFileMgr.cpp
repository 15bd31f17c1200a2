/*
 * Downloads are queued by AddDownload or AddDownloadTo and taken up by a dispatcher thread that
 * Start runs. The dispatcher marks each one busy and launches it on a threadtask of its own.
 * Launched downloads stay in m_active, and once no longer busy, prepare hands them out again for
 * new URLs. download retries failed attempts and reports the end. The manager observes each file
 * itself and forwards progress to m_observer under m_observerLock, so the outside observer gets
 * one call at a time.
 */
#include "online/http/CCurlHttpFileMgr.h"

#include "foundation/DebugOutput.h"

#include <chrono>
#include <new>
#include <thread>

// StopAll joins every download thread before the members go, since those threads still call
// progress and tellFinished on this object.
CCurlHttpFileMgr::~CCurlHttpFileMgr() {
    StopAll();
}

// Removes and returns the first entry of m_active that is not busy, or null when all are busy or
// none exist. Busy is cleared only when a download ends or fails to launch, so only finished
// objects come back.
CCurlHttpFileMgr::FilePtr CCurlHttpFileMgr::takeIdle() {
    CAutoLock lock(&m_activeLock);
    for (auto it = m_active.begin(); it != m_active.end(); ++it) {
        if (!(*it)->IsBusy()) {
            FilePtr file = *it;
            m_active.erase(it);
            return file;
        }
    }
    return nullptr;
}

CCurlHttpFileMgr::FilePtr CCurlHttpFileMgr::prepare(const std::string& url, int userValue) {
    FilePtr file = takeIdle();
    // make_shared can throw bad_alloc; it is caught here so callers just see null.
    try {
        if (!file)
            file = std::make_shared<CCurlHttpFile>();
    } catch (const std::bad_alloc&) {
        OutputDebugStringW(L"can't new CCurlHttpFile");
        return nullptr;
    }
    file->ClearAbort();   // a reused download may have been cancelled
    applyTimeouts(*file); // the name query keeps them too
    file->SetUrl(url);
    // Progress thus reaches this manager's own progress, which passes it on to m_observer.
    file->SetObserver(this);
    file->SetUserValue(userValue);
    return file;
}

void CCurlHttpFileMgr::enqueue(const FilePtr& file) {
    CAutoLock lock(&m_pendingLock);
    m_pending.push_back(file);
}

CCurlHttpFileMgr::FilePtr CCurlHttpFileMgr::AddDownload(const std::string& url,
                                                        const std::wstring& folder, int userValue) {
    // SetLocalPathFor asks the server on the caller's thread. When it fails, the object is not
    // queued, and a reused one, already taken out of m_active by takeIdle, is dropped.
    FilePtr file = prepare(url, userValue);
    if (!file || !file->SetLocalPathFor(url, folder))
        return nullptr;
    enqueue(file);
    return file;
}

CCurlHttpFileMgr::FilePtr CCurlHttpFileMgr::AddDownloadTo(const std::string& url,
                                                          const std::wstring& localPath,
                                                          int userValue) {
    FilePtr file = prepare(url, userValue);
    if (!file)
        return nullptr;
    // The path is taken as given, with no check and no server query.
    file->SetLocalPath(localPath);
    enqueue(file);
    return file;
}

bool CCurlHttpFileMgr::Start() {
    if (m_dispatcher.isrunning())
        return true;
    // threadtask::start resets m_stop to 0, so Start after StopAll dispatches again.
    m_dispatcher.setstopflag(&m_stop);
    m_dispatcher.settask([this] { return dispatch(); });
    return m_dispatcher.start();
}

CCurlHttpFileMgr::FilePtr CCurlHttpFileMgr::popPending() {
    CAutoLock lock(&m_pendingLock);
    if (m_pending.empty())
        return nullptr;
    FilePtr file = m_pending.front();
    m_pending.pop_front();
    // Busy is set before launch puts the file in m_active, so takeIdle can never hand out a
    // download that is about to start.
    file->SetBusy(true);
    return file;
}

bool CCurlHttpFileMgr::dispatch() {
    constexpr auto kIdleWait = std::chrono::milliseconds(200);
    // Takes one download per pass and sleeps 200 ms only when the queue is empty; it ends when
    // stop sets m_stop.
    while (!m_stop) {
        if (FilePtr file = popPending())
            launch(file);
        else
            std::this_thread::sleep_for(kIdleWait);
    }
    return true;
}

void CCurlHttpFileMgr::applyTimeouts(CCurlHttpFile& file) const {
    if (m_connectTimeoutMs)
        file.SetConnectTimeout(m_connectTimeoutMs);
    if (m_timeoutMs)
        file.SetTimeout(m_timeoutMs);
}

void CCurlHttpFileMgr::launch(const FilePtr& file) {
    // Applied again at launch, so time-outs changed while the download waited in the queue still
    // take effect.
    applyTimeouts(*file);
    auto thread = std::make_unique<threadtask<bool>>();
    // The lambda holds its own shared_ptr, keeping the file alive for the whole thread even after
    // StopAll clears the lists.
    thread->settask([this, file] { return download(file); });
    {
        CAutoLock lock(&m_activeLock);
        // It is listed before its thread starts so CancelAll can already reach it.
        m_active.push_back(file);
    }
    CAutoLock lock(&m_threadsLock);
    // Ended threads are pruned here; destroying them joins threads whose tasks have already
    // returned.
    m_threads.remove_if([](const auto& ended) { return !ended->isrunning(); });
    if (!thread->start()) {
        // On a failed thread start, the observer hears of the failure, and clearing busy leaves
        // the object in m_active for reuse.
        tellFinished(file, false);
        file->SetBusy(false);
        return;
    }
    m_threads.push_back(std::move(thread));
}

// Runs on the download's own thread, which the dispatcher marked busy.
bool CCurlHttpFileMgr::download(const FilePtr& file) {
    bool ok = file->perform();
    // Only observers that also implement CCurlHttpFileMgrInterface2 are asked before a retry;
    // others get every retry unasked.
    auto* asker = dynamic_cast<CCurlHttpFileMgrInterface2*>(m_observer);
    // With m_retryCount 2, perform runs at most three times. The loop ends early on success, on
    // StopAll, on Cancel, or when the observer answers true.
    for (int attempt = 1; !ok && attempt <= m_retryCount && !m_stop && !file->IsCancelled();
         ++attempt) {
        if (asker) {
            CAutoLock lock(&m_observerLock);
            if (asker->retry(this, file.get(), attempt))
                break;
        }
        ok = file->perform();
    }
    // The observer is told before busy is cleared, so takeIdle cannot reuse the object while
    // finished is still running.
    tellFinished(file, ok);
    file->SetBusy(false);
    return ok;
}

void CCurlHttpFileMgr::tellFinished(const FilePtr& file, bool ok) {
    CAutoLock lock(&m_observerLock);
    if (m_observer)
        m_observer->finished(this, file.get(), ok);
}

int CCurlHttpFileMgr::progress(CCurlHttpFile* file, int64_t done, int64_t total) {
    // Called on the download threads; with no observer it returns 0, so the download goes on.
    CAutoLock lock(&m_observerLock);
    return m_observer ? m_observer->progress(this, file, done, total) : 0;
}

void CCurlHttpFileMgr::StopAll() {
    // The dispatcher is stopped first so nothing new launches while the active downloads are
    // cancelled.
    m_dispatcher.stop();
    CancelAll();
    std::list<std::unique_ptr<threadtask<bool>>> threads;
    {
        CAutoLock lock(&m_threadsLock);
        threads.swap(m_threads);
    }
    // Each threadtask is destroyed outside m_threadsLock. Queued downloads that never started are
    // dropped below without a finished call.
    threads.clear(); // each waits for its download to end
    {
        CAutoLock lock(&m_activeLock);
        m_active.clear();
    }
    CAutoLock lock(&m_pendingLock);
    m_pending.clear();
}

void CCurlHttpFileMgr::CancelAll() {
    // Only launched downloads are cancelled; queued ones are left in m_pending.
    CAutoLock lock(&m_activeLock);
    for (const FilePtr& file : m_active)
        file->Cancel();
}

void CCurlHttpFileMgr::ClearBusy() {
    // Every active download is marked not busy, so takeIdle may hand any of them out again.
    CAutoLock lock(&m_activeLock);
    for (const FilePtr& file : m_active)
        file->SetBusy(false);
}
