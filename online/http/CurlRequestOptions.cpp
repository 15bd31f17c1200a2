/*
 * Helpers shared by every transfer: one setter for the common options, a header watch that can
 * abort a transfer, and the mapping of the final code and status to one outcome.
 */
#include "online/http/CurlRequestOptions.h"

#include <strings.h>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    // The comparison covers only the prefix's length, ignoring case, so "Location: x" matches
    // "location:".
    return strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

std::string TrimLeft(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

constexpr long kFirstRedirectStatus = 300;
constexpr long kFirstErrorStatus = 400;

} // namespace

void CCurlHeaderWatch::Clear() {
    m_refusedRedirect = false;
    m_text.clear();
}

size_t CCurlHeaderWatch::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* watch = static_cast<CCurlHeaderWatch*>(user);
    size_t bytes = size * count;
    try {
        // Returning fewer bytes than were given makes libcurl abort the transfer, which is how a
        // refused redirect stops it.
        return watch->Take(std::string(data, bytes)) ? bytes : 0;
    } catch (...) {
        return 0; // no exception may cross libcurl
    }
}

bool CCurlHeaderWatch::Take(const std::string& line) {
    if (m_keepText)
        m_text += line;
    if (!StartsWithNoCase(line, "location:"))
        return true;
    long status = 0;
    // This is the status of the header block now arriving, so each hop of a redirect chain is
    // judged on its own.
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < kFirstRedirectStatus || status >= kFirstErrorStatus)
        return true;
    const char* current = nullptr;
    curl_easy_getinfo(m_handle, CURLINFO_EFFECTIVE_URL, &current);
    std::string target = TrimLeft(line.substr(std::char_traits<char>::length("location:")));
    m_refusedRedirect =
        current && StartsWithNoCase(current, "https:") && StartsWithNoCase(target, "http:");
    return !m_refusedRedirect;
}

CURLcode SetRequestOptions(CURL* handle, const CurlRequestSettings& settings,
                           CCurlHeaderWatch& watch) {
    watch.m_handle = handle;
    watch.Clear();
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        // After the first refused option the rest are skipped, so the code returned is that first
        // refusal.
        if (code == CURLE_OK)
            code = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_PROXY, settings.proxy.empty() ? nullptr : settings.proxy.c_str());
    set(CURLOPT_URL, settings.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_HEADERFUNCTION, &CCurlHeaderWatch::OnHeader);
    set(CURLOPT_HEADERDATA, &watch);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a CA file, libcurl's default certificate store is used.
    if (!settings.caFile.empty())
        set(CURLOPT_CAINFO, settings.caFile.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutMs));
    return code;
}

CURLcode TransferOutcome(CURL* handle, CURLcode code, const CCurlHeaderWatch& watch, long& status) {
    status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Checked first, since the transfer the watch aborted ends with libcurl's write error, not a
    // protocol code.
    if (watch.RefusedRedirect())
        return CURLE_UNSUPPORTED_PROTOCOL;
    // libcurl's resume check reads an error page as a refused range.
    bool statusDecides = code == CURLE_OK || code == CURLE_RANGE_ERROR;
    // A 404 with CURLE_OK, or a 302 left unfollowed, becomes CURLE_HTTP_RETURNED_ERROR.
    if (statusDecides && status >= kFirstRedirectStatus)
        return CURLE_HTTP_RETURNED_ERROR;
    return code;
}

std::string TransferErrorText(CURLcode code, long status) {
    // For example, status 404 gives "The requested URL returned error: 404".
    if (code == CURLE_HTTP_RETURNED_ERROR && status > 0)
        return "The requested URL returned error: " + std::to_string(status);
    return curl_easy_strerror(code);
}
