#pragma once
// The product's published and installed data and a small store of remembered
// values. Values come from "settings.ini" in the program-data folder, with
// built-in defaults for whatever the file does not hold:
//   [Product] PublishedVersion, InstalledVersion, VersionInfo, ProductPage, UserId
//   [Config]  any key of ConfigValue ("ForceUpdate", "jcurl", ...)
//   [Values]  the keys of GetValue and SetValue ("path", ...)
// The product data is read once, when the provider is made, and never changes:
// its accessors take no lock, so a crash report may read them from any thread.
// Every value is returned as a copy.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The maker's addresses, used wherever the settings give none.
inline constexpr wchar_t kProductPageAddress[] = L"https://www.tallowmere-audio.example/";
inline constexpr wchar_t kHelpPageAddress[] = L"https://www.tallowmere-audio.example/help/";
inline constexpr wchar_t kApplicationSiteAddress[] = L"https://apps.tallowmere-audio.example/";
inline constexpr wchar_t kUpdateServerAddress[] = L"https://update.tallowmere-audio.example/";
inline constexpr wchar_t kInstalledVersion[] = L"2.0.1";

class CSettingsProvider {
public:
    // The process-wide provider over the file in the program-data folder.
    static CSettingsProvider& Instance();
    // A provider over the given INI file; Instance() is the one to use.
    explicit CSettingsProvider(const std::wstring& iniPath);
    CSettingsProvider(const CSettingsProvider&) = delete;
    CSettingsProvider& operator=(const CSettingsProvider&) = delete;

    // Points Instance() at another INI file and reads it again. Tests only: no
    // other thread may read the provider while it is being pointed elsewhere.
    static void SetIniPathForTests(const std::wstring& iniPath);
    // The default file: "<program-data folder>settings.ini".
    static std::wstring DefaultIniPath();

    // The installed version unless the settings name a published one, so no
    // update is offered until one is configured.
    std::wstring PublishedVersion() const;
    // [Config] key; empty for none, except "jcurl", the help page, which
    // defaults to kHelpPageAddress.
    std::wstring ConfigValue(const std::wstring& key) const;
    // The settings' product page when it is an http or https address, else
    // kProductPageAddress.
    std::wstring ProductPageUrl() const;
    std::wstring InstalledVersion() const;
    std::wstring VersionInfoText() const;
    // 32 hexadecimal digits derived from the system's machine id by a keyed
    // hash, so that the id itself never leaves the machine; empty when the
    // system has none.
    std::wstring MachineCode() const;
    std::wstring UserId() const;

    // [Values] key; empty when none.
    std::wstring GetValue(const std::wstring& key) const;
    // Stores text under key in the file at once. False, with nothing stored,
    // for what the file could not give back unchanged (CFileIni::CanWrite: an
    // empty key, a control character or line break, which would add lines of
    // its own, '=' or brackets in the key, blanks at either end, text enclosed
    // in quotes or of 260 characters or more), or when the file cannot be
    // written.
    bool SetValue(const std::wstring& key, const std::wstring& text);

    // Opens address, an http or https page of the maker's site, in the browser.
    // 0 when the browser was started; -1 for any other address or when it could
    // not be started. title, source and the number only say who asks.
    int OpenProductSite(const std::wstring& title, const std::wstring& source, int kind,
                        const std::wstring& address);

private:
    struct SProductData {
        std::wstring published;
        std::wstring installed;
        std::wstring versionInfo;
        std::wstring productPage;
        std::wstring machineCode;
        std::wstring userId;
    };

    void Load(const std::wstring& iniPath);
    const SProductData& Product() const { return *m_product.load(std::memory_order_acquire); }
    std::wstring IniPath() const;

    std::atomic<const SProductData*> m_product{nullptr};
    mutable std::mutex m_mutex;
    std::wstring m_iniPath;                                 // guarded by m_mutex
    std::vector<std::unique_ptr<SProductData>> m_snapshots; // guarded by m_mutex; kept while
                                                            // a reader may still hold one
};
