#pragma once
// The crash-capture observer that posts one crash report per run to the
// crash-log endpoint and shows the server's reply ("提示") or the failure ("错误")
// in a system box. The endpoint's server (default kDefaultServer, https) and a
// CA file (empty: the system's store) come from the settings provider's
// configuration keys kServerKey and kCaFileKey.
#include "online/crash/DumpCatchInterface.h"

#include <atomic>
#include <map>
#include <string>

class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    static constexpr const wchar_t* kServerKey = L"CrashLogServer";
    static constexpr const wchar_t* kCaFileKey = L"CrashLogCaFile";
    static constexpr const char* kDefaultServer = "https://log.tallowmere-audio.example";
    static constexpr const char* kPath = "/DoLoadLog.php";
    // Bounded, so a silent server cannot hold a crashing process.
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kTransferTimeoutMs = 20000;
    // A longer reply is cut here and its start shown: a crashing process must
    // not fill its memory, nor the box the screen.
    static constexpr size_t kMaxReplyBytes = 16 * 1024;

    explicit CBLLDumpCatchUpload(int connectTimeoutMs = kConnectTimeoutMs,
                                 int transferTimeoutMs = kTransferTimeoutMs);
    CBLLDumpCatchUpload(const CBLLDumpCatchUpload&) = delete;
    CBLLDumpCatchUpload& operator=(const CBLLDumpCatchUpload&) = delete;

    // The first call of a run posts the form and shows the box (the reply's
    // start when it is longer than kMaxReplyBytes); later calls send nothing.
    // Always 1.
    int OnDumpCatch(EXCEPTION_POINTERS* pointers, const char* text) override;
    virtual ~CBLLDumpCatchUpload() = default;

    // The form's fields: "exception" (text, then the record line when pointers
    // hold a record), "mcode", "uid" and "vform" from the settings provider.
    static std::map<std::string, std::string> BuildForm(const EXCEPTION_POINTERS* pointers,
                                                        const char* text);
    // The endpoint's address from the provider's configuration.
    static std::string EndpointUrl();

private:
    std::atomic<int> m_reportsStarted{0};
    int m_connectTimeoutMs;
    int m_transferTimeoutMs;
};
