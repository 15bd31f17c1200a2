#pragma once
// A resumable download of one URL into a local file. The bytes go to
// "<path>.part", which takes the final name only once its size matches the
// server's; a failure never leaves a file under the final name. Without a local
// path the body is kept in the response.
//
// Before the transfer the remote size is asked with a GET whose body is not
// read (servers that refuse HEAD answer it) on a connection that is closed
// afterwards, so the unread body can never reach a later transfer; a failing
// status there fails the download. With the append flag a download resumes
// from the ".part" file; a server that ignores the range starts it again from
// zero.
//
// A body longer than the remote size fails the download as soon as it passes it.
//
// A transfer time-out of 0 is kDefaultDownloadTimeoutMs (paused time counts);
// what stays in memory (the body without a local path, an error page) has the
// response limit of CCurlHttpBase.
#include "online/http/CCurlHttpBase.h"
#include "online/http/CCurlHttpFileInterface.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CCurlHttpFile : public CCurlHttpBase {
public:
    static constexpr int kDefaultDownloadTimeoutMs = 60 * 60 * 1000;

    CCurlHttpFile();
    // localPath may be empty (the body stays in memory); a relative one is
    // taken from the current folder.
    CCurlHttpFile(const std::wstring& localPath, const char* url, const char* caFile,
                  int connectTimeoutMs, int timeoutMs, bool verbose);
    // Cancels a running transfer and waits for it to end.
    ~CCurlHttpFile() override;

    void resetMembers() override;
    // False at once while running; a paused transfer is resumed then.
    bool perform() override;
    bool curSetOptPre() override;
    bool onPerformDone(int code) override;
    void reset() override;
    size_t onWrite(const void* data, size_t size, size_t count) override;
    // Opens the ".part" file, appending when resuming.
    virtual bool localFileInit();
    // The resume position: the ".part" file's size when appending, else 0.
    virtual bool initResumePos();
    virtual int onProgress(int64_t dltotal, int64_t dlnow, int64_t ultotal, int64_t ulnow);

    // The local path := folder (the current one when empty, created when
    // missing) + the remote file's name. False when there is no safe name or
    // the folder cannot be made; the error text says which.
    bool SetLocalPathFor(const std::string& url, const std::wstring& folder);
    // The name the server gives in "Content-Disposition", else the URL's last
    // path component, decoded; reduced to one plain file name, empty when none
    // is safe (".", "..", control characters). Not during a transfer.
    std::wstring GetRemoteFileName(const std::string& url);
    // The server's size of url, 0 when it cannot be had (failure, failing
    // status, unknown length). Not during a transfer.
    int64_t getRemoteFileSize(const std::string& url);

    // While running: stops receiving (resume goes on); any thread.
    bool Pause();
    bool Resume();
    // Stops the running download and refuses new ones until ClearAbort.
    void Cancel() { Abort(); }
    bool IsCancelled() const { return IsAborted(); }
    bool IsPaused() const { return m_paused; }
    // Bytes per second of the running or last transfer.
    double GetDownloadSpeed() const { return m_speed; }

    bool GetAppend() const { return m_append; }
    void SetAppend(bool append) { m_append = append; }
    CCurlHttpFileInterface* GetObserver() const { return m_observer; }
    void SetObserver(CCurlHttpFileInterface* observer) { m_observer = observer; }
    int GetUserValue() const { return m_userValue; }
    void SetUserValue(int value) { m_userValue = value; }
    const std::wstring& GetLocalPath() const { return m_localPath; }
    void SetLocalPath(const std::wstring& path);
    // Where the bytes go until the download is complete.
    std::wstring GetPartPath() const { return m_localPath + L".part"; }
    int64_t GetCurrentSize() const { return m_currentSize; }
    int64_t GetRemoteSize() const { return m_remoteSize; }
    int64_t GetStartSize() const { return m_startSize; }
    // The last request found the file complete and transferred nothing.
    bool IsAlreadyComplete() const { return m_alreadyComplete; }

private:
    struct RemoteHead;
    RemoteHead queryRemoteHead(const std::string& url, bool keepHeaders);
    bool checkResumeState();
    bool openPart(const char* mode);
    bool closePart();
    bool downloadChkFinish();
    bool restartFromZero();
    void dropFailedPart();
    bool bodyIsContent();
    static int ProgressTrampoline(void* user, curl_off_t dltotal, curl_off_t dlnow,
                                  curl_off_t ultotal, curl_off_t ulnow);

    std::atomic<int64_t> m_currentSize = 0;
    std::atomic<int64_t> m_remoteSize = 0;
    std::atomic<int64_t> m_startSize = 0;
    std::wstring m_localPath;
    std::shared_ptr<FILE> m_file;
    bool m_alreadyComplete = false;
    bool m_append = false;
    std::atomic<bool> m_paused = false;
    CCurlHttpFileInterface* m_observer = nullptr; // not owned; outlives the download
    int m_userValue = 0;
    std::atomic<double> m_speed = 0.0;
    CURLcode m_headCode = CURLE_OK; // of the last remote size query
    long m_headStatus = 0;
};
