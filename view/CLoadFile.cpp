#include "view/CLoadFile.h"

#include "foundation/TextConvert.h"
#include "kit/KitDefs.h"

#include <QByteArray>
#include <QUrl>

namespace {

constexpr wchar_t kFileScheme[] = L"file://";
constexpr wchar_t kLocalHost[] = L"localhost";

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::string FileUrlToPath(const std::wstring& url) {
    if (!StartsWithNoCase(url, kFileScheme))
        return {};
    std::wstring rest = url.substr(std::size(kFileScheme) - 1);
    if (StartsWithNoCase(rest, kLocalHost))
        rest.erase(0, std::size(kLocalHost) - 1);
    // Only an absolute path: "file://host/..." and relative forms name nothing here.
    if (rest.empty() || rest[0] != L'/')
        return {};
    const QByteArray path = QByteArray::fromPercentEncoding(WideToUtf8(rest).c_str());
    // An escaped %00 would cut the path short when it is used as a C string, so such an address is
    // refused.
    if (path.contains('\0'))
        return {};
    return path.toStdString();
}

bool CLoadFile::Run() {
    // A retry count of zero or less makes no attempt and gives false.
    for (int attempt = 0; attempt < m_settings.retries && !m_stop; ++attempt)
        if (LoadOnce())
            return true;
    return false;
}

bool CLoadFile::LoadOnce() {
    bool loaded = false;
    if (StartsWithNoCase(m_url, kFileScheme)) {
        const std::string path = FileUrlToPath(m_url);
        loaded = !path.empty() && m_target->LoadFromFile(path);
    } else {
        loaded = DownloadCurl();
    }
    if (loaded && !m_stop && IsWindow(m_window))
        PostMessage(m_window, UM_IMAGE_LOADED, 0, m_tag);
    return loaded;
}
