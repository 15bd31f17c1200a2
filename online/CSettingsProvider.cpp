/*
 * Reads the product data of an INI file once into a snapshot that is never changed afterwards, and
 * answers [Config] and [Values] lookups by reopening the file on each call. Load builds a fresh
 * SProductData, publishes its pointer atomically and keeps every snapshot it has built, so a
 * reference returned by Product() stays valid even after a test reload. The INI path is the only
 * state guarded by the mutex; lookups copy it out through IniPath() before touching the file.
 * SetValue checks the text with CFileIni before opening anything, so rejected input never creates
 * the file.
 */
#include "online/CSettingsProvider.h"

#include "foundation/CFileIni.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramFolders.h"
#include "online/MachineCode.h"
#include "platform/shell/Shell.h"

namespace {

constexpr wchar_t kSettingsFile[] = L"settings.ini";
constexpr wchar_t kProductSection[] = L"Product";
constexpr wchar_t kConfigSection[] = L"Config";
constexpr wchar_t kValuesSection[] = L"Values";
constexpr wchar_t kHelpPageKey[] = L"jcurl";

// A reader of one section; a missing file is not created by reading it.
bool OpenSection(const std::wstring& path, const wchar_t* section, CFileIni& ini) {
    // Checked first so CFileIni is never pointed at a missing file; on false the callers fall back
    // to their defaults.
    if (!PathExists(path))
        return false;
    ini.SetFile(path.c_str());
    ini.SetSection(section);
    return true;
}

std::wstring ReadSetting(const std::wstring& path, const wchar_t* section, const std::wstring& key,
                         const std::wstring& defaultValue) {
    CFileIni ini;
    return OpenSection(path, section, ini) ? ini.ReadString(key, defaultValue) : defaultValue;
}

} // namespace

CSettingsProvider& CSettingsProvider::Instance() {
    // A function-local static, so it is built from DefaultIniPath on the first call, and the
    // language makes that initialisation thread-safe.
    static CSettingsProvider provider(DefaultIniPath());
    return provider;
}

CSettingsProvider::CSettingsProvider(const std::wstring& iniPath) {
    Load(iniPath);
}

void CSettingsProvider::SetIniPathForTests(const std::wstring& iniPath) {
    Instance().Load(iniPath);
}

std::wstring CSettingsProvider::DefaultIniPath() {
    return GetProgramDataFolder() + kSettingsFile;
}

void CSettingsProvider::Load(const std::wstring& iniPath) {
    auto data = std::make_unique<SProductData>();
    CFileIni ini;
    const bool present = OpenSection(iniPath, kProductSection, ini);
    auto read = [&](const wchar_t* key, const std::wstring& defaultValue) {
        return present ? ini.ReadString(key, defaultValue) : defaultValue;
    };
    // Installed is read first because the defaults of published and versionInfo are built from it:
    // with neither InstalledVersion nor PublishedVersion in the file, both versions come out as
    // kInstalledVersion.
    data->installed = read(L"InstalledVersion", kInstalledVersion);
    data->published = read(L"PublishedVersion", data->installed);
    data->versionInfo = read(L"VersionInfo", L"Tallowmere Audio Editor " + data->installed);
    data->productPage = read(L"ProductPage", kProductPageAddress);
    data->userId = read(L"UserId", L"");
    data->machineCode = GetMachineCode();

    // The snapshot is complete before the release store, so a reader's acquire load in Product()
    // sees every field filled, while older snapshots stay alive in m_snapshots.
    std::lock_guard lock(m_mutex);
    m_iniPath = iniPath;
    m_product.store(data.get(), std::memory_order_release);
    m_snapshots.push_back(std::move(data));
}

std::wstring CSettingsProvider::IniPath() const {
    std::lock_guard lock(m_mutex);
    return m_iniPath;
}

std::wstring CSettingsProvider::PublishedVersion() const {
    return Product().published;
}

std::wstring CSettingsProvider::ConfigValue(const std::wstring& key) const {
    // Only "jcurl" has a non-empty default, and the file is reread on each call, so edits show up
    // without a reload.
    const std::wstring defaultValue = key == kHelpPageKey ? kHelpPageAddress : L"";
    return ReadSetting(IniPath(), kConfigSection, key, defaultValue);
}

std::wstring CSettingsProvider::ProductPageUrl() const {
    // Every link and button that shows or opens it then leads somewhere.
    const std::wstring& page = Product().productPage;
    return IsOpenableWebAddress(page) ? page : kProductPageAddress;
}

std::wstring CSettingsProvider::InstalledVersion() const {
    return Product().installed;
}

std::wstring CSettingsProvider::VersionInfoText() const {
    return Product().versionInfo;
}

std::wstring CSettingsProvider::MachineCode() const {
    return Product().machineCode;
}

std::wstring CSettingsProvider::UserId() const {
    return Product().userId;
}

std::wstring CSettingsProvider::GetValue(const std::wstring& key) const {
    return ReadSetting(IniPath(), kValuesSection, key, L"");
}

bool CSettingsProvider::SetValue(const std::wstring& key, const std::wstring& text) {
    CFileIni ini;
    // Validated before the file is opened, so rejected text leaves no new file behind.
    ini.SetSection(kValuesSection);
    if (!ini.CanWrite(key, text))
        return false;
    const std::wstring path = IniPath();
    // SetFile makes a missing file; that fails when the folder is not there.
    const bool existed = PathExists(path);
    if (ini.SetFile(path.c_str()) != (existed ? 1 : 0))
        return false;
    return ini.WriteString(key, text);
}

// The first three parameters are unused; only the address decides the result.
int CSettingsProvider::OpenProductSite(const std::wstring&, const std::wstring&, int,
                                       const std::wstring& address) {
    return OpenWebAddress(address) ? 0 : -1;
}
