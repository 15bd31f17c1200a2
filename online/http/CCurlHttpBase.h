#pragma once
// A synchronous HTTP request over a libcurl easy handle, run on the caller's
// thread. Callers build one on their stack, run it and read the response or the
// error text. One object serves one request at a time; the handle is reused,
// but every request starts from fresh options, so nothing carries over.
//
// Only http and https are requested and followed, at most 5 redirects and never
// from https to http. The TLS peer and host are always verified, against the CA
// file when one is set, else against the system's store. A request succeeds
// only with a final status below 300: a 3xx left unfollowed or a status of 400
// or more fails with last code 22 and the status in the error text, and the
// body that came is kept in the response. No exception leaves the class.
//
// Every request is bounded: a connect or transfer time-out of 0 means the
// class's default (kDefaultConnectTimeoutMs, kDefaultTimeoutMs), never "no
// limit"; and the response keeps at most GetMaxResponseSize bytes: a longer
// body stops the transfer, which fails with CURLE_FILESIZE_EXCEEDED, the first
// bytes kept and IsResponseCut true.
#include "foundation/CUniteBase.h"
#include "online/http/CurlRequestOptions.h"

#include <atomic>
#include <cstddef>
#include <curl/curl.h>
#include <exception>
#include <stdexcept>
#include <string>

class CCurlHttpBase : public CUniteBase {
public:
    static constexpr int kDefaultConnectTimeoutMs = 30000;
    static constexpr int kDefaultTimeoutMs = 120000;
    static constexpr size_t kDefaultMaxResponseBytes = 32 * 1024 * 1024;

    CCurlHttpBase();
    // Time-outs of 0 = the defaults; verbose sends libcurl's trace to the
    // debug output.
    CCurlHttpBase(const char* url, const char* caFile, int connectTimeoutMs, int timeoutMs,
                  bool verbose);
    ~CCurlHttpBase() override;
    CCurlHttpBase(const CCurlHttpBase&) = delete;
    CCurlHttpBase& operator=(const CCurlHttpBase&) = delete;

    virtual void resetMembers();
    // Prepares the handle for a new request: reset, handle and headers.
    virtual bool init();
    // perform() marked busy around it; false at once when the object is busy.
    virtual bool execute();
    // Runs one request. True: the response holds the body. False: the error
    // text holds the reason and the last code libcurl's code where there was
    // one. False at once ("busy") while a transfer of this object runs (the
    // running transfer goes on) and while an abort stands (code 42).
    virtual bool perform();
    // keepHandle false frees the handle and the header list; always true.
    virtual bool cleanup(bool keepHandle);
    virtual bool curSetOptPre();
    virtual bool curSetOpt();
    virtual bool curSetOptExtra();
    // Called after every transfer with its code; false fails the request.
    virtual bool onPerformDone(int code);
    virtual void freeHeaders();
    // Appends one header line; true when the list exists afterwards.
    virtual bool addHeader(const char* line);
    virtual void reset();
    virtual bool initCurl();
    // "Connection: keep-alive" and "Cache-Control: no-cache".
    virtual bool initHeaders();
    virtual int onDebug(CURL* handle, int type, const char* data, size_t size);
    // Bytes of the body; anything but size * count stops the transfer, as a
    // body past the response limit does (what fits is kept).
    virtual size_t onWrite(const void* data, size_t size, size_t count);

    int GetConnectTimeout() const { return m_connectTimeoutMs; }
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int GetTimeout() const { return m_timeoutMs; }
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // What a request uses: the time-out set, or the default when it is 0.
    int GetEffectiveConnectTimeout() const;
    int GetEffectiveTimeout() const;
    size_t GetMaxResponseSize() const { return m_maxResponseBytes; }
    void SetMaxResponseSize(size_t bytes) { m_maxResponseBytes = bytes; }
    // The last reply's body was longer than the limit: the response holds its start.
    bool IsResponseCut() const { return m_responseCut; }
    bool GetVerbose() const { return m_verbose; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    const std::string& GetUrl() const { return m_url; }
    void SetUrl(const std::string& url) { m_url = url; }
    const std::string& GetOverrideUrl() const { return m_overrideUrl; }
    void SetOverrideUrl(const std::string& url) { m_overrideUrl = url; }
    // Empty: the system's certificate store.
    const std::string& GetCaFile() const { return m_caFile; }
    void SetCaFile(const std::string& path) { m_caFile = path; }
    const std::string& GetProxy() const { return m_proxy; }
    void SetProxy(const std::string& proxy) { m_proxy = proxy; }
    // The override URL when set, else the URL.
    const std::string& GetEffectiveUrl() const;

    const char* GetResponseData() const { return m_response.data(); }
    size_t GetResponseSize() const { return m_response.size(); }
    void TakeResponse(std::string& out);
    void ClearResponse();
    // The final status of the last request, 0 without one.
    long GetHttpStatus() const { return m_httpStatus; }

    bool IsFinished() const { return m_finished; }
    // Busy, or a transfer runs. Safe from any thread.
    bool IsBusy() const { return m_busy || m_running; }
    bool IsRunning() const { return m_running; }
    // Atomic exchange; returns the old value.
    bool SetBusy(bool busy) { return m_busy.exchange(busy); }
    int GetLastCode() const { return m_lastCode; }
    void SetLastCode(int code) { m_lastCode = code; }

    // Stops the running transfer within about 0.1 s (code 42) and refuses later
    // requests until ClearAbort. Safe from any thread.
    void Abort();
    bool IsAborted() const { return m_abort; }
    void ClearAbort() { m_abort = false; }

protected:
    // The shared options for url, normalised; false on a refusal.
    bool setRequestOptions(CURL* handle, const std::string& url, CCurlHeaderWatch& watch);
    // Sets one option on the handle; a refusal records its code and text.
    template <class Value> bool setOpt(CURLoption option, Value value) {
        return checkOption(curl_easy_setopt(m_curl, option, value));
    }
    bool checkOption(CURLcode code);
    // Runs steps; an exception becomes a false result with its text.
    template <class Steps> bool guarded(Steps steps) {
        try {
            return steps();
        } catch (const std::exception& error) {
            return failWithException(error);
        } catch (...) {
            return failWithException(std::runtime_error("unknown error"));
        }
    }
    bool failWithException(const std::exception& error);
    // False with code 42 while an abort stands.
    bool checkNotAborted();
    // Runs the prepared transfer, then onPerformDone; true on success.
    bool runTransfer();
    // Drives handle (the request's own or a side query's) to its end; an abort
    // ends it. The multi handle must exist (ensureMulti).
    CURLcode transfer(CURL* handle);
    bool ensureMulti();
    bool markFinished();
    // Pauses or resumes receiving on the running transfer. Any thread.
    void requestPause(bool pause);
    // Error text := text, or behind the existing one and "\r\n".
    void appendErrorText(const std::wstring& text);
    // Records code as the request's failure with libcurl's text; false.
    bool failWithCode(int code);
    // The transfer time-out that 0 stands for, for the class.
    void SetDefaultTimeout(int ms) { m_defaultTimeoutMs = ms; }

    CURL* m_curl = nullptr;

private:
    void applyPause();
    void wake();
    static size_t WriteTrampoline(char* data, size_t size, size_t count, void* user);
    static int DebugTrampoline(CURL* handle, curl_infotype type, char* data, size_t size,
                               void* user);

    std::atomic<CURLM*> m_multi = nullptr; // drives m_curl, so an abort can wake it
    curl_slist* m_headers = nullptr;
    int m_connectTimeoutMs = 0;
    int m_timeoutMs = 0;
    int m_defaultTimeoutMs = kDefaultTimeoutMs;
    size_t m_maxResponseBytes = kDefaultMaxResponseBytes;
    bool m_responseCut = false;
    bool m_verbose = false;
    std::string m_url;
    std::string m_overrideUrl;
    std::string m_caFile;
    std::string m_response;
    std::string m_proxy;
    std::atomic<bool> m_running = false;
    bool m_finished = false;
    std::atomic<bool> m_busy = false;
    std::atomic<bool> m_abort = false;
    std::atomic<bool> m_pauseWanted = false;
    bool m_pauseApplied = false; // on the transfer's thread only
    int m_lastCode = 0;
    long m_httpStatus = 0;
    CCurlHeaderWatch m_headerWatch{false};
};
