#pragma once
// The options every transfer of the HTTP classes shares, on any easy handle:
// only http and https, at most kMaxRedirects redirects and never from https
// to http, TLS peer and host verified, no signals, the caller's time-outs.
#include <curl/curl.h>
#include <string>

constexpr long kMaxRedirects = 5;

struct CurlRequestSettings {
    std::string url; // requested as given: normalise it first
    std::string caFile;
    std::string proxy;
    int connectTimeoutMs = 0;
    int timeoutMs = 0;
};

// Watches the response headers of a transfer: refuses a redirect from https to
// http (libcurl's protocol list cannot tell the hops apart) and keeps the
// header text when asked.
class CCurlHeaderWatch {
public:
    explicit CCurlHeaderWatch(bool keepText) : m_keepText(keepText) {}
    CCurlHeaderWatch(const CCurlHeaderWatch&) = delete;
    CCurlHeaderWatch& operator=(const CCurlHeaderWatch&) = delete;

    void Clear();
    bool RefusedRedirect() const { return m_refusedRedirect; }
    // Every header line received, with its line break.
    const std::string& Text() const { return m_text; }

private:
    friend CURLcode SetRequestOptions(CURL*, const CurlRequestSettings&, CCurlHeaderWatch&);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    bool Take(const std::string& line);

    CURL* m_handle = nullptr;
    bool m_keepText;
    bool m_refusedRedirect = false;
    std::string m_text;
};

// Sets the shared options on handle; the first code libcurl refuses, else
// CURLE_OK. watch must outlive the transfer.
CURLcode SetRequestOptions(CURL* handle, const CurlRequestSettings& settings,
                           CCurlHeaderWatch& watch);

// The outcome of a finished transfer: libcurl's code, CURLE_UNSUPPORTED_PROTOCOL
// for a redirect the watch refused, CURLE_HTTP_RETURNED_ERROR for a final status
// of 300 or more (a redirect left unfollowed is no success). status receives the
// final status, 0 without one.
CURLcode TransferOutcome(CURL* handle, CURLcode code, const CCurlHeaderWatch& watch, long& status);

// libcurl's text for code; for a failing status, libcurl's own wording with it.
std::string TransferErrorText(CURLcode code, long status);
