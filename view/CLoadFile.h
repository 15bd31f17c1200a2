#pragma once
// One background load of an image control's picture, from a "file://" address
// of a local absolute path or by one GET of an http or https address, retried
// up to a count. On success the host window is told with UM_IMAGE_LOADED.
#include "foundation/ITask.h"
#include "platform/messages/Messages.h"
#include "view/CASyncBitmap.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

// wParam 0, lParam the tag: the address of the control whose picture loaded.
// The host hands it on only to a control it still holds.
constexpr UINT UM_IMAGE_LOADED = 11025;

struct CLoadSettings {
    int connectTimeoutMs = 30000;
    int sendTimeoutMs = 30000;    // kept for the control's attribute; a GET sends no body
    int receiveTimeoutMs = 30000; // the whole transfer
    int retries = 3;              // attempts per load
};

class CCurlHttpQuery;

class CLoadFile : public ITask {
public:
    // A body larger than this fails the attempt.
    static constexpr std::size_t kMaxBodyBytes = 20u << 20;

    CLoadFile(std::wstring url, std::shared_ptr<CASyncBitmap> target, HWND window, LPARAM tag,
              const CLoadSettings& settings);
    ~CLoadFile() override;

    // Attempts LoadOnce up to the retry count while not stopped; true at the first success.
    bool Run() override;
    // Ends the running transfer within about 0.1 s; nothing is stored or posted after it.
    void Stop() override;
    // One attempt: false for an address that is neither a local "file://" path
    // nor http or https, for a failed read, transfer or decode.
    bool LoadOnce();

private:
    bool DownloadCurl();

    const std::wstring m_url;
    const std::shared_ptr<CASyncBitmap> m_target;
    const HWND m_window;
    const LPARAM m_tag;
    const CLoadSettings m_settings;
    std::atomic<bool> m_stop{false};
    const std::unique_ptr<CCurlHttpQuery> m_query; // made with the job, so Stop can abort it
};

// The local path a "file://" address names (UTF-8), with "localhost" as its
// only host and percent escapes decoded; empty for any other address.
std::string FileUrlToPath(const std::wstring& url);
