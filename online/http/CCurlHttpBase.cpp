/*
 * Runs one HTTP request at a time on the caller's thread. execute marks the object busy around
 * perform. perform chains init, the abort check, the three option stages, runTransfer and
 * markFinished, and stops at the first false. transfer drives the easy handle through a private
 * multi handle, so Abort and requestPause from other threads only set atomics and wake the poll.
 * The handle, multi handle and header list survive reset, and initCurl clears the options, so each
 * request reuses the connection objects without the previous request's settings.
 */
#include "online/http/CCurlHttpBase.h"

#include "foundation/TextConvert.h"
#include "online/http/CCurlHttpGlobal.h"

#include <exception>

CCurlHttpBase::CCurlHttpBase() {
    resetMembers();
}

CCurlHttpBase::CCurlHttpBase(const char* url, const char* caFile, int connectTimeoutMs,
                             int timeoutMs, bool verbose) {
    resetMembers();
    m_url = url ? url : "";
    m_caFile = caFile ? caFile : "";
    m_connectTimeoutMs = connectTimeoutMs;
    m_timeoutMs = timeoutMs;
    m_verbose = verbose;
}

CCurlHttpBase::~CCurlHttpBase() {
    freeHeaders();
    if (m_curl)
        curl_easy_cleanup(m_curl);
    // exchange clears the member before cleanup, so a wake() racing on another thread finds null
    // instead of a freed multi handle.
    if (CURLM* multi = m_multi.exchange(nullptr))
        curl_multi_cleanup(multi);
}

void CCurlHttpBase::resetMembers() {
    CCurlHttpGlobal::init();
    m_curl = nullptr;
    m_headers = nullptr;
    m_connectTimeoutMs = 0;
    m_timeoutMs = 0;
    m_verbose = false;
    m_running = false;
    m_finished = false;
    // Clears the busy flag as an atomic store.
    m_busy.exchange(false);
    m_lastCode = 0;
}

bool CCurlHttpBase::init() {
    reset();
    return initCurl() && initHeaders();
}

bool CCurlHttpBase::execute() {
    // SetBusy returns the old value, so true here means another caller already holds the object;
    // its flag is left untouched.
    if (SetBusy(true))
        return false; // someone else's request runs on this object
    bool ok = perform();
    SetBusy(false);
    return ok;
}

bool CCurlHttpBase::perform() {
    if (m_running)
        return false;
    // The && chain keeps the order: state is reset before options are set, the abort is checked
    // before any work, and m_finished is set only after the whole chain succeeded.
    return guarded([this] {
        return init() && checkNotAborted() && curSetOptPre() && curSetOpt() && curSetOptExtra() &&
               runTransfer() && markFinished();
    });
}

bool CCurlHttpBase::runTransfer() {
    // The guard clears m_running on every way out of this method, including an exception thrown by
    // transfer or onPerformDone.
    struct RunningFlag {
        std::atomic<bool>& running;
        ~RunningFlag() { running = false; }
    } runningFlag{m_running};
    // Pause state is per transfer: a pause wanted during an earlier request must not be applied to
    // this one.
    m_pauseWanted = false;
    m_pauseApplied = false;
    m_running = true;
    long status = 0;
    CURLcode code = TransferOutcome(m_curl, transfer(m_curl), m_headerWatch, status);
    // onWrite answers 0 once the body passes the limit, and libcurl reports that as a write error;
    // the flag tells it apart from a real write failure.
    if (m_responseCut && code == CURLE_WRITE_ERROR)
        code = CURLE_FILESIZE_EXCEEDED;
    m_httpStatus = status;
    // onPerformDone runs even when the transfer failed, so subclasses can close what they opened;
    // its answer only matters when the code is CURLE_OK.
    bool done = onPerformDone(code);
    if (code != CURLE_OK) {
        m_lastCode = code;
        appendErrorText(AnsiToWide(TransferErrorText(code, status)));
        return false;
    }
    return done;
}

// curl_easy_perform waits up to a second between looks at a quiet transfer;
// driving the handle ourselves lets an abort from another thread end it at once.
CURLcode CCurlHttpBase::transfer(CURL* handle) {
    // Longest wait per loop turn, and so the longest delay before an abort or pause flag is
    // noticed when no wakeup comes.
    constexpr int kPollMs = 100;
    CURLM* multi = m_multi;
    if (curl_multi_add_handle(multi, handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int active = 0;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        CURLMsg* message = curl_multi_info_read(multi, &queued);
        // Only one handle is added, so the first DONE message belongs to it.
        if (message && message->msg == CURLMSG_DONE) {
            result = message->data.result;
            break;
        }
        if (m_abort) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Pause requests concern the request's own handle; a side query driven through the same
        // loop is never paused.
        if (handle == m_curl)
            applyPause();
        // Sleeps until socket activity, the 100 ms time-out, or curl_multi_wakeup from Abort or
        // requestPause.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi, handle);
    return result;
}

// libcurl allows a pause only on the transfer's own thread.
void CCurlHttpBase::applyPause() {
    bool wanted = m_pauseWanted;
    // m_pauseApplied changes only when libcurl accepted the call, so a refused pause is tried
    // again on the next loop turn.
    if (wanted != m_pauseApplied &&
        curl_easy_pause(m_curl, wanted ? CURLPAUSE_RECV : CURLPAUSE_CONT) == CURLE_OK)
        m_pauseApplied = wanted;
}

void CCurlHttpBase::requestPause(bool pause) {
    m_pauseWanted = pause;
    wake();
}

void CCurlHttpBase::Abort() {
    m_abort = true;
    wake();
}

void CCurlHttpBase::wake() {
    if (CURLM* multi = m_multi)
        curl_multi_wakeup(multi);
}

bool CCurlHttpBase::checkNotAborted() {
    // Also returns false whenever an abort stands, since failWithCode always returns false; it
    // records code 42 and its text.
    return !m_abort || failWithCode(CURLE_ABORTED_BY_CALLBACK);
}

bool CCurlHttpBase::markFinished() {
    m_finished = true;
    return true;
}

bool CCurlHttpBase::failWithException(const std::exception& error) {
    appendErrorText(ExceptionToWString(error));
    return false;
}

bool CCurlHttpBase::cleanup(bool keepHandle) {
    if (keepHandle)
        return true;
    // Frees everything the object owns for transfers; a later initCurl or ensureMulti creates them
    // again.
    freeHeaders();
    if (m_curl)
        curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    if (CURLM* multi = m_multi.exchange(nullptr))
        curl_multi_cleanup(multi);
    return true;
}

bool CCurlHttpBase::curSetOpt() {
    return true;
}

bool CCurlHttpBase::curSetOptExtra() {
    return true;
}

bool CCurlHttpBase::onPerformDone(int) {
    return true;
}

void CCurlHttpBase::freeHeaders() {
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
}

bool CCurlHttpBase::addHeader(const char* line) {
    // A failed append leaves the old list in place; the answer is then still true when a list
    // already existed.
    if (curl_slist* grown = curl_slist_append(m_headers, line))
        m_headers = grown;
    return m_headers != nullptr;
}

void CCurlHttpBase::reset() {
    ClearErrorText();
    ClearResponse();
    m_running = false;
    m_finished = false;
    m_lastCode = 0;
    m_httpStatus = 0;
    m_responseCut = false;
    // keepHandle true keeps the easy handle, multi handle and header list for the next request.
    cleanup(true);
}

bool CCurlHttpBase::ensureMulti() {
    // Created once and kept across requests; reset does not free it.
    if (!m_multi)
        m_multi = curl_multi_init();
    return m_multi != nullptr;
}

bool CCurlHttpBase::initCurl() {
    if (m_curl)
        curl_easy_reset(m_curl);
    else
        m_curl = curl_easy_init();
    if (ensureMulti() && m_curl)
        return true;
    m_errorText.SetText(L"Error:无法初始化curl,CCurlHttpBase::initCurl");
    return false;
}

bool CCurlHttpBase::initHeaders() {
    // Headers outlive reset, so they are added only for the first request; added again after they
    // were freed.
    if (!m_headers) {
        addHeader("Connection: keep-alive");
        addHeader("Cache-Control: no-cache");
    }
    return true;
}

const std::string& CCurlHttpBase::GetEffectiveUrl() const {
    return m_overrideUrl.empty() ? m_url : m_overrideUrl;
}

void CCurlHttpBase::TakeResponse(std::string& out) {
    // The moved-from string is valid but unspecified; clear makes it surely empty.
    out = std::move(m_response);
    m_response.clear();
}

void CCurlHttpBase::ClearResponse() {
    // Swapping with a temporary also frees the capacity, which clear would keep.
    std::string().swap(m_response);
}

void CCurlHttpBase::appendErrorText(const std::wstring& text) {
    std::wstring joined = m_errorText.GetText();
    // Example: existing "A" and text "B" give "A\r\nB".
    if (!joined.empty())
        joined += L"\r\n";
    m_errorText.SetText((joined + text).c_str());
}

bool CCurlHttpBase::failWithCode(int code) {
    m_lastCode = code;
    appendErrorText(AnsiToWide(curl_easy_strerror(static_cast<CURLcode>(code))));
    return false;
}

bool CCurlHttpBase::checkOption(CURLcode code) {
    if (code == CURLE_OK)
        return true;
    m_lastCode = code;
    // Unlike failWithCode this replaces any earlier error text.
    m_errorText.SetText(AnsiToWide(curl_easy_strerror(code)).c_str());
    return false;
}
