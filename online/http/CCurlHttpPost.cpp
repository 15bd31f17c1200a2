/*
 * Sends m_body as a POST form body through CCurlHttpBase's transfer.
 */
#include "online/http/CCurlHttpPost.h"

CCurlHttpPost::CCurlHttpPost(const char* url, const char*, int connectTimeoutMs, int timeoutMs,
                             bool)
    : CCurlHttpBase(url, "", connectTimeoutMs, timeoutMs, false) {}

CCurlHttpPost::~CCurlHttpPost() = default;

bool CCurlHttpPost::curSetOpt() {
    // The size is set before the data, so a body of zero bytes or with embedded NULs is sent in
    // full. libcurl keeps the pointer, so m_body must stay unchanged during the transfer.
    return setOpt(CURLOPT_POST, 1L) &&
           setOpt(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size())) &&
           setOpt(CURLOPT_POSTFIELDS, m_body.c_str());
}
