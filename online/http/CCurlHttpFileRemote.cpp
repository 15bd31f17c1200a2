// What a download asks the server before it starts: the file's size and name.
#include "online/http/CCurlHttpFile.h"

#include "foundation/CRegEx.h"
#include "foundation/PathUtil.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "foundation/UrlCodec.h"

#include <memory>

struct CCurlHttpFile::RemoteHead {
    // With no request made, code stays CURLE_FAILED_INIT and length stays -1, and
    // getRemoteFileSize maps both to 0.
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    curl_off_t length = -1;
    std::string headers;
};

namespace {

// Every byte is reported consumed, so a body the server sends anyway does not make libcurl fail
// the query.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

std::wstring LastComponent(const std::wstring& path) {
    // Both separator kinds split: "a/b\\c" gives "c", and a string with no separator comes back
    // whole.
    size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The name of "Content-Disposition: ...; filename=NAME", quoted or not.
std::wstring DispositionName(const std::string& headers) {
    CRegEx<std::string> regex;
    CRegEx<std::string>::Match match;
    // Takes the first Content-Disposition filename= value, either quoted up to the closing quote
    // or unquoted up to whitespace or ';'. For example, filename="my file.zip" gives "my
    // file.zip".
    if (!regex.fetch(match,
                     "(?i)Content-Disposition:[^\\r\\n]*?filename=(\"[^\"\\r\\n]*\"|[^\\s;]+)",
                     headers) ||
        match.size() < 2)
        return L"";
    std::string name = match[1];
    if (!name.empty() && name.back() == ';')
        name.pop_back();
    if (!name.empty() && name.back() == '"')
        name.pop_back();
    if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    return Utf8ToWide(name);
}

// The URL's last path component, decoded; the query and fragment name no file.
std::wstring UrlFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    return LastComponent(Utf8ToWide(UrlDecodeToUtf8(path)));
}

// One plain name inside the folder, or empty: a name from outside must never
// lead elsewhere.
std::wstring SafeFileName(const std::wstring& name) {
    // Splitting again keeps only the last component, so a header name of "../../x" becomes "x",
    // while "." or ".." alone give empty.
    std::wstring last = LastComponent(name);
    if (last.empty() || last == L"." || last == L"..")
        return L"";
    for (wchar_t c : last) {
        if (c < 0x20 || c == 0x7F)
            return L"";
    }
    return last;
}

} // namespace

CCurlHttpFile::RemoteHead CCurlHttpFile::queryRemoteHead(const std::string& url, bool keepHeaders) {
    RemoteHead head;
    // The side handle belongs to this query alone and is freed on every return by the unique_ptr;
    // the object's own transfer handle is untouched.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    CCurlHeaderWatch watch(keepHeaders);
    CURL* side = handle.get();
    if (!side || !ensureMulti() || !setRequestOptions(side, url, watch) ||
        curl_easy_setopt(side, CURLOPT_CUSTOMREQUEST, "GET") != CURLE_OK ||
        curl_easy_setopt(side, CURLOPT_NOBODY, 1L) != CURLE_OK ||
        // A server may send the GET's body all the same: never reuse that connection.
        curl_easy_setopt(side, CURLOPT_FORBID_REUSE, 1L) != CURLE_OK ||
        curl_easy_setopt(side, CURLOPT_WRITEFUNCTION, &DiscardBody) != CURLE_OK)
        return head;
    // TransferOutcome turns any status of 300 or more into an error. The length stays -1 when the
    // server sends none.
    head.code = TransferOutcome(side, transfer(side), watch, head.status);
    curl_easy_getinfo(side, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &head.length);
    head.headers = watch.Text();
    return head;
}

int64_t CCurlHttpFile::getRemoteFileSize(const std::string& url) {
    RemoteHead head = queryRemoteHead(url, false);
    // The code and status of this query are kept on the object for its later use.
    m_headCode = head.code;
    m_headStatus = head.status;
    return head.code == CURLE_OK && head.length > 0 ? head.length : 0;
}

std::wstring CCurlHttpFile::GetRemoteFileName(const std::string& url) {
    std::wstring name = DispositionName(queryRemoteHead(url, true).headers);
    // A name from the header wins even when it proves unsafe: a header naming ".." gives empty,
    // with no fallback to the URL.
    return SafeFileName(name.empty() ? UrlFileName(url) : name);
}

bool CCurlHttpFile::SetLocalPathFor(const std::string& url, const std::wstring& folder) {
    std::wstring name = GetRemoteFileName(url);
    if (name.empty()) {
        m_errorText.Format(L"remote file name can't get,%s,%s", url.c_str(),
                           "CCurlHttpFile::SetLocalPathFor");
        return false;
    }
    std::wstring dir;
    // The folder is resolved and created only after a name is found; an empty folder means "./"
    // resolved to a full path.
    if (!GetFullPath(folder.empty() ? L"./" : folder.c_str(), dir) || !CreateFolderTree(dir)) {
        m_errorText.Format(L"Create Dir Err,%ls", folder.c_str());
        return false;
    }
    // The separator is ensured so that dir + name always joins into one path.
    EnsureTrailingSeparator(dir);
    m_localPath = dir + name;
    return true;
}
