/*
 * Downloads a remote file into a part file next to localPath and renames it when the size matches.
 * perform asks for the remote size, decides in checkResumeState whether to resume, start over or
 * skip, checks disk space and opens the part file before the transfer. onWrite sends 2xx bodies to
 * the file, or to the response when there is no local path, and refuses bytes past the remote
 * size. onProgress feeds the observer and can stop the transfer. A failed non-append download
 * removes its part file; an append download keeps it for the next attempt.
 */
#include "online/http/CCurlHttpFile.h"

#include "foundation/DiskSpace.h"
#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr long kStatusOk = 200;
// Statuses from 200 up to but not including 300 count as file content; other bodies stay in the
// response.
constexpr long kFirstContentStatus = 200;
constexpr long kFirstNonContentStatus = 300;
// Idle seconds before TCP keep-alive probes start on a long quiet download.
constexpr long kKeepIdleSeconds = 120;

} // namespace

CCurlHttpFile::CCurlHttpFile() {
    // A time-out of 0 then means the download default, not the base class default.
    SetDefaultTimeout(kDefaultDownloadTimeoutMs);
}

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile,
                             int connectTimeoutMs, int timeoutMs, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeoutMs, timeoutMs, verbose) {
    SetDefaultTimeout(kDefaultDownloadTimeoutMs);
    SetLocalPath(localPath);
}

CCurlHttpFile::~CCurlHttpFile() {
    constexpr auto kBusyCheck = std::chrono::milliseconds(200);
    // Waits in 200 ms steps while any thread's request still uses the object; a paused transfer is
    // resumed first so it is not left paused while the loop waits.
    Cancel();
    if (IsRunning() && m_paused)
        Resume();
    while (IsBusy())
        std::this_thread::sleep_for(kBusyCheck);
}

void CCurlHttpFile::resetMembers() {
    CCurlHttpBase::resetMembers();
    // A virtual call made from this class's own method runs this class's reset, which also clears
    // the file state.
    reset();
    m_localPath.clear();
    m_append = false;
    m_observer = nullptr;
    m_userValue = 0;
}

void CCurlHttpFile::reset() {
    CCurlHttpBase::reset();
    m_currentSize = 0;
    m_remoteSize = 0;
    m_startSize = 0;
    m_alreadyComplete = false;
    m_paused = false;
    // Closes any open part file through its fclose deleter.
    m_file.reset();
    m_speed = 0.0;
}

void CCurlHttpFile::SetLocalPath(const std::wstring& path) {
    std::wstring full;
    // An empty path stays empty, and the body then goes to the response; a path that cannot be
    // resolved is kept as given.
    m_localPath = !path.empty() && GetFullPath(path.c_str(), full) ? full : path;
}

bool CCurlHttpFile::perform() {
    if (IsRunning()) {
        // A second perform on a running download resumes it instead of starting another.
        Resume();
        return false;
    }
    bool ok = guarded([this] {
        if (!init() || !checkNotAborted() || !curSetOptPre())
            return false;
        // checkResumeState found the file already there: no transfer and no further options.
        if (m_alreadyComplete)
            return markFinished();
        if (!curSetOpt() || !curSetOptExtra())
            return false;
        bool done = runTransfer();
        // Status 200 with a range error: the server ignored the resume offset and sent the whole
        // file.
        if (!done && GetLastCode() == CURLE_RANGE_ERROR && GetHttpStatus() == kStatusOk)
            done = restartFromZero();
        return done && downloadChkFinish() && markFinished();
    });
    if (!ok)
        dropFailedPart();
    return ok;
}

bool CCurlHttpFile::curSetOptPre() {
    initResumePos();
    const std::string& url = GetEffectiveUrl();
    m_remoteSize = getRemoteFileSize(url);
    // A size of 0 or below cannot be checked at the end, so the download is refused; the HEAD
    // query's own failure is added when there was one.
    if (m_remoteSize <= 0) {
        m_errorText.Format(L"remote file size can't get,%s,%s", url.c_str(),
                           "CCurlHttpFile::curSetOptPre");
        if (m_headCode != CURLE_OK) {
            SetLastCode(m_headCode);
            appendErrorText(AnsiToWide(TransferErrorText(m_headCode, m_headStatus)));
        }
        return false;
    }
    if (!checkResumeState())
        return false;
    if (m_alreadyComplete)
        return true;
    if (!m_localPath.empty()) {
        // The check asks for the whole remote size, even when part of the file is already on disk.
        if (!HasDiskFreeSpace(m_localPath, static_cast<std::uint64_t>(m_remoteSize.load()))) {
            m_errorText.Format(L"disk not enough space,%ls,%s", m_localPath.c_str(),
                               "CCurlHttpFile::curSetOptPre");
            return false;
        }
        if (!localFileInit())
            return false;
    }
    return CCurlHttpBase::curSetOptPre() &&
           setOpt(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_startSize)) &&
           setOpt(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile::ProgressTrampoline) &&
           setOpt(CURLOPT_XFERINFODATA, this) && setOpt(CURLOPT_NOPROGRESS, 0L) &&
           setOpt(CURLOPT_TCP_KEEPALIVE, 1L) && setOpt(CURLOPT_TCP_KEEPIDLE, kKeepIdleSeconds);
}

bool CCurlHttpFile::initResumePos() {
    m_startSize = 0;
    m_currentSize = 0;
    // Without append, every download starts at 0 and the part file is truncated.
    if (m_append && !m_localPath.empty()) {
        int64_t part = GetFileSize64(GetPartPath().c_str());
        if (part > 0) {
            m_startSize = part;
            m_currentSize = part;
        }
    }
    return true;
}

// A ".part" as long as the remote file is complete and only needs its name; a
// longer one is stale; a file of the remote size under the final name needs
// nothing.
bool CCurlHttpFile::checkResumeState() {
    if (!m_append || m_localPath.empty())
        return true;
    if (m_currentSize > m_remoteSize) {
        // Example: part 1200, remote 1000: stale, so the part file is rewritten from 0.
        m_startSize = 0;
        m_currentSize = 0;
    } else if (m_currentSize == m_remoteSize) {
        m_alreadyComplete = true;
        // The part file is complete: only the rename is done.
        return downloadChkFinish();
    } else if (m_currentSize == 0 && GetFileSize64(m_localPath.c_str()) == m_remoteSize) {
        // No part file, but the final file already has the remote size: nothing is downloaded or
        // renamed.
        m_alreadyComplete = true;
    }
    return true;
}

bool CCurlHttpFile::localFileInit() {
    return openPart(m_startSize > 0 ? "ab" : "wb");
}

bool CCurlHttpFile::openPart(const char* mode) {
    std::wstring part = GetPartPath();
    // The extra "e" asks fopen for a close-on-exec descriptor.
    std::string closeOnExec = std::string(mode) + "e";
    FILE* file = std::fopen(WideToUtf8(part).c_str(), closeOnExec.c_str());
    if (!file) {
        m_errorText.Format(L"file can't open,%ls,%s", part.c_str(), "CCurlHttpFile::localFileInit");
        return false;
    }
    m_file.reset(file, std::fclose);
    return true;
}

bool CCurlHttpFile::closePart() {
    // No open file counts as success; a failed flush fails the request.
    bool ok = !m_file || std::fflush(m_file.get()) == 0;
    m_file.reset();
    return ok;
}

bool CCurlHttpFile::onPerformDone(int) {
    if (closePart())
        return true;
    // Only a failed flush of the part file reaches here.
    m_errorText.Format(L"file down size is not match,%s", "CCurlHttpFile::onPerformDone");
    return false;
}

// A server that ignores the range sends the whole file: start it again.
bool CCurlHttpFile::restartFromZero() {
    // Clears the error text and code that the range failure left.
    ClearErrorText();
    ClearResponse();
    SetLastCode(0);
    m_startSize = 0;
    m_currentSize = 0;
    // "wb" truncates the part file before the new full download.
    return openPart("wb") && setOpt(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0)) &&
           runTransfer();
}

bool CCurlHttpFile::downloadChkFinish() {
    // Sizes must match exactly; example: remote 1000 with 998 received fails.
    if (m_currentSize != m_remoteSize) {
        m_errorText.Format(L"file download not finish,%s", "CCurlHttpFile::downloadChkFinish");
        return false;
    }
    // Without a local path the bytes stayed in the response and there is nothing to rename.
    if (m_localPath.empty() ||
        std::rename(WideToUtf8(GetPartPath()).c_str(), WideToUtf8(m_localPath).c_str()) == 0)
        return true;
    m_errorText.Format(L"file can't rename,%ls,%s", m_localPath.c_str(),
                       "CCurlHttpFile::downloadChkFinish");
    return false;
}

// A resumable download keeps its ".part" for the next attempt.
void CCurlHttpFile::dropFailedPart() {
    closePart();
    // Without append the part file is deleted, so the next attempt starts clean.
    if (!m_append && !m_localPath.empty())
        std::remove(WideToUtf8(GetPartPath()).c_str());
}

bool CCurlHttpFile::bodyIsContent() {
    long status = 0;
    // Asked anew for each chunk, since the status belongs to the response in progress.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status >= kFirstContentStatus && status < kFirstNonContentStatus;
}

// An error page stays in the response; only the file's bytes reach the file.
size_t CCurlHttpFile::onWrite(const void* data, size_t size, size_t count) {
    if (!data)
        return static_cast<size_t>(-1);
    const bool content = bodyIsContent();
    // A body longer than the size the server gave is no longer that file: stop
    // it before it fills the disk.
    if (content && m_currentSize + static_cast<int64_t>(size * count) > m_remoteSize) {
        m_errorText.Format(L"file down size is larger than remote,%s", "CCurlHttpFile::onWrite");
        return static_cast<size_t>(-1);
    }
    if (!content || !m_file) {
        size_t taken = CCurlHttpBase::onWrite(data, size, count);
        // Only the bytes the response accepted count, so a cut body also fails the size check at
        // the end.
        if (content)
            m_currentSize += static_cast<int64_t>(taken);
        return taken;
    }
    // A short write means the disk rejected bytes; (size_t)-1 stops the transfer.
    if (std::fwrite(data, size, count, m_file.get()) != count) {
        m_errorText.Format(L"file down size is not match,%s", "CCurlHttpFile::onWrite");
        return static_cast<size_t>(-1);
    }
    m_currentSize += static_cast<int64_t>(size * count);
    return size * count;
}

int CCurlHttpFile::ProgressTrampoline(void* user, curl_off_t dltotal, curl_off_t dlnow,
                                      curl_off_t ultotal, curl_off_t ulnow) {
    try {
        return static_cast<CCurlHttpFile*>(user)->onProgress(dltotal, dlnow, ultotal, ulnow);
    } catch (...) {
        // A non-zero answer stops the transfer.
        return 1; // no exception may cross libcurl
    }
}

int CCurlHttpFile::onProgress(int64_t, int64_t, int64_t, int64_t) {
    // A cancel stops the transfer on the next progress call.
    if (IsCancelled())
        return 1;
    curl_off_t speed = 0;
    // Download speed in bytes per second, kept for readers of m_speed.
    if (curl_easy_getinfo(m_curl, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK)
        m_speed = static_cast<double>(speed);
    // The observer's answer goes back to libcurl, so non-zero from it also stops the transfer.
    return m_observer ? m_observer->progress(this, m_currentSize, m_remoteSize) : 0;
}

bool CCurlHttpFile::Pause() {
    if (!IsRunning())
        return false;
    // Applied on the transfer's thread at its next loop turn; m_paused is set at once.
    requestPause(true);
    m_paused = true;
    return true;
}

bool CCurlHttpFile::Resume() {
    if (!IsRunning() || !m_paused)
        return false;
    // The resume reaches libcurl on the transfer's thread, as a pause does.
    requestPause(false);
    m_paused = false;
    return true;
}
