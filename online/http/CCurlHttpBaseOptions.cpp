// Options and callbacks of a request.
#include "online/http/CCurlHttpBase.h"

#include "foundation/DebugOutput.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"
#include "foundation/UrlCodec.h"

#include <algorithm>

bool CCurlHttpBase::setRequestOptions(CURL* handle, const std::string& url,
                                      CCurlHeaderWatch& watch) {
    CurlRequestSettings settings;
    // Time-outs go through the effective getters, so a 0 set by the caller reaches libcurl as the
    // class default, never as no limit.
    settings.url = UrlNormalize(url);
    settings.caFile = m_caFile;
    settings.proxy = m_proxy;
    settings.connectTimeoutMs = GetEffectiveConnectTimeout();
    settings.timeoutMs = GetEffectiveTimeout();
    return checkOption(SetRequestOptions(handle, settings, watch));
}

bool CCurlHttpBase::curSetOptPre() {
    if (!setRequestOptions(m_curl, GetEffectiveUrl(), m_headerWatch))
        return false;
    // When verbose is off, VERBOSE is set to 0 explicitly.
    bool ok = m_verbose ? setOpt(CURLOPT_VERBOSE, 1L) &&
                              setOpt(CURLOPT_DEBUGFUNCTION, &CCurlHttpBase::DebugTrampoline) &&
                              setOpt(CURLOPT_DEBUGDATA, this)
                        : setOpt(CURLOPT_VERBOSE, 0L);
    // libcurl calls plain C functions; the object comes back through the DATA pointer set to this.
    ok = ok && setOpt(CURLOPT_WRITEFUNCTION, &CCurlHttpBase::WriteTrampoline) &&
         setOpt(CURLOPT_WRITEDATA, this);
    // The list is null only when no header line could be added; then no header option is set.
    return ok && (!m_headers || setOpt(CURLOPT_HTTPHEADER, m_headers));
}

// No exception may cross libcurl's C frames: a throwing callback stops the
// transfer instead.
size_t CCurlHttpBase::WriteTrampoline(char* data, size_t size, size_t count, void* user) {
    try {
        return static_cast<CCurlHttpBase*>(user)->onWrite(data, size, count);
    } catch (...) {
        // 0 differs from size * count, so libcurl stops the transfer with a write error.
        return 0;
    }
}

int CCurlHttpBase::DebugTrampoline(CURL* handle, curl_infotype type, char* data, size_t size,
                                   void* user) {
    try {
        return static_cast<CCurlHttpBase*>(user)->onDebug(handle, type, data, size);
    } catch (...) {
        return 0; // a lost trace line is no reason to stop
    }
}

int CCurlHttpBase::GetEffectiveConnectTimeout() const {
    return m_connectTimeoutMs > 0 ? m_connectTimeoutMs : kDefaultConnectTimeoutMs;
}

int CCurlHttpBase::GetEffectiveTimeout() const {
    // Any value 0 or below selects the default; m_defaultTimeoutMs can be changed by a subclass
    // through SetDefaultTimeout.
    return m_timeoutMs > 0 ? m_timeoutMs : m_defaultTimeoutMs;
}

size_t CCurlHttpBase::onWrite(const void* data, size_t size, size_t count) {
    // (size_t)-1 never equals size * count, so libcurl stops the transfer.
    if (!data)
        return static_cast<size_t>(-1);
    const size_t bytes = size * count;
    // min keeps room from wrapping when the limit was lowered below what is already held. Example:
    // limit 10, held 8, chunk 5: room 2, two bytes kept, cut set, 0 returned.
    const size_t room = m_maxResponseBytes - std::min(m_response.size(), m_maxResponseBytes);
    if (bytes > room)
        m_responseCut = true;
    const size_t taken = std::min(bytes, room);
    m_response.append(static_cast<const char*>(data), taken);
    // Once cut, every later call also answers 0.
    return m_responseCut ? 0 : taken;
}

int CCurlHttpBase::onDebug(CURL*, int type, const char* data, size_t size) {
    std::wstring text = AnsiToWide(std::string(data, size));
    OutputDebugStringW(FormatWString(L"Type:%d,%ls", type, text.c_str()));
    OutputDebugStringW(L"\r\n");
    return 0;
}
