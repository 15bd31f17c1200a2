/*
 * Builds each load's HTTP query and runs the download half of an attempt, checking the stop flag
 * after each step that can take long.
 */
#include "view/CLoadFile.h"

#include "foundation/TextConvert.h"
#include "online/http/CCurlHttpQuery.h"

CLoadFile::CLoadFile(std::wstring url, std::shared_ptr<CASyncBitmap> target, HWND window,
                     LPARAM tag, const CLoadSettings& settings)
    : m_url(std::move(url)), m_target(std::move(target)), m_window(window), m_tag(tag),
      m_settings(settings), m_query(std::make_unique<CCurlHttpQuery>()) {
    m_query->SetMaxResponseSize(kMaxBodyBytes);
}

CLoadFile::~CLoadFile() = default;

void CLoadFile::Stop() {
    // The flag is set before the abort, so a transfer that ends because of it is seen as stopped.
    m_stop = true;
    m_query->Abort();
}

bool CLoadFile::DownloadCurl() {
    // The query requests and follows http and https only, with TLS verified.
    m_query->SetUrl(WideToUtf8(m_url));
    m_query->SetConnectTimeout(m_settings.connectTimeoutMs);
    m_query->SetTimeout(m_settings.receiveTimeoutMs);
    // Cleared so that a retry does not append to the previous attempt's body.
    m_query->ClearResponse();
    if (!m_query->perform() || m_stop)
        return false;
    if (!m_target->LoadFromMemory(m_query->GetResponseData(), m_query->GetResponseSize()) || m_stop)
        return false;
    m_target->AddState(CASyncBitmap::kLoadedBit);
    return true;
}
