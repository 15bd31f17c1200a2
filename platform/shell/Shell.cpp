/*
 * Turns desktop requests into program starts from argument vectors. Web addresses and folders go
 * to xdg-open, and a request to show a file selected goes to the file manager service through
 * dbus-send. Every start goes through Spawner(), which uses the test spawner when one is installed
 * and the real one otherwise. The real one either reaps the child on a background thread or waits
 * for it. Texts are converted to UTF-8 before they are passed on.
 */
#include "platform/shell/Shell.h"

#include "platform/files/TextRecode.h"
#include "platform/shell/Spawn.h"

#include <atomic>
#include <cerrno>
#include <cwctype>
#include <sys/stat.h>

namespace {

constexpr char kOpener[] = "/usr/bin/xdg-open";
constexpr char kBusSend[] = "/usr/bin/dbus-send";
// How long the file manager may take to answer a request to show a file.
constexpr char kBusReplyTimeout[] = "--reply-timeout=5000";

// Spawn does not wait, and it hands the pid to ReapInBackground so the ended child is reaped.
// SpawnAndWait returns the start error or the result of WaitForProcess.
class RealSpawner : public IShellSpawner {
public:
    int Spawn(const std::string& path, const std::vector<std::string>& args) override {
        pid_t pid = 0;
        const int error = SpawnProcess(path, args, pid);
        if (error == 0)
            ReapInBackground(pid);
        return error;
    }
    int SpawnAndWait(const std::string& path, const std::vector<std::string>& args) override {
        pid_t pid = 0;
        const int error = SpawnProcess(path, args, pid);
        return error != 0 ? error : WaitForProcess(pid);
    }
};

RealSpawner g_realSpawner;
// The pointer is atomic so a test can install or remove its spawner while other threads start
// programs. Spawner reads it once per call.
std::atomic<IShellSpawner*> g_testSpawner{nullptr};

IShellSpawner& Spawner() {
    IShellSpawner* spawner = g_testSpawner.load();
    return spawner ? *spawner : g_realSpawner;
}

// The prefix must already be lower case, because only text is passed through towlower.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// Any character up to and including space counts, as does DEL. This covers tab, newline and NUL,
// but no character above 0x7F.
bool HasBlankOrControl(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c <= L' ' || c == 0x7F)
            return true;
    }
    return false;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file: address whose special bytes are all escaped, so that it reads as one
// item wherever it is passed on.
std::string FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

// Asks the desktop's file manager service to show the file selected.
bool ShowItemInFileManager(const std::string& file) {
    // The result is dbus-send's exit status, which is non-zero when the service is missing or
    // answers with an error. That lets OpenFolderInFileManager fall back to opening the folder.
    return Spawner().SpawnAndWait(kBusSend, {"--session", "--print-reply", kBusReplyTimeout,
                                             "--dest=org.freedesktop.FileManager1",
                                             "/org/freedesktop/FileManager1",
                                             "org.freedesktop.FileManager1.ShowItems",
                                             "array:string:" + FileUri(file), "string:"}) == 0;
}

} // namespace

void SetShellSpawnerForTests(IShellSpawner* spawner) {
    g_testSpawner.store(spawner);
}

bool IsOpenableWebAddress(const std::wstring& address) {
    size_t hostStart = 0;
    if (StartsWithNoCase(address, L"https://"))
        hostStart = 8;
    else if (StartsWithNoCase(address, L"http://"))
        hostStart = 7;
    else
        return false;
    const bool hasHost = address.size() > hostStart && address[hostStart] != L'/' &&
                         address[hostStart] != L'?' && address[hostStart] != L'#';
    return hasHost && !HasBlankOrControl(address);
}

// Only addresses that pass IsOpenableWebAddress reach xdg-open, as a single UTF-8 argument. A
// result of true means xdg-open started, not that a browser showed the page.
bool OpenWebAddress(const std::wstring& address) {
    return IsOpenableWebAddress(address) && Spawner().Spawn(kOpener, {EncodeUtf8(address)}) == 0;
}

// A relative fileToSelect is joined to the folder with exactly one '/'. If showing the file fails,
// the folder alone is opened with xdg-open, so true does not promise that the file was selected.
bool OpenFolderInFileManager(const std::wstring& folder, const std::wstring& fileToSelect) {
    const std::string folderPath = EncodeUtf8(folder);
    if (folderPath.empty() || folderPath[0] != '/' || !IsFolder(folderPath))
        return false;
    if (!fileToSelect.empty()) {
        std::string file = EncodeUtf8(fileToSelect);
        if (file[0] != '/')
            file = folderPath + (folderPath.back() == '/' ? "" : "/") + file;
        if (ShowItemInFileManager(file))
            return true;
    }
    return Spawner().Spawn(kOpener, {folderPath}) == 0;
}

// Only the path is checked to be absolute here. Each argument is converted separately, and
// SpawnProcess reports any other start error as its return value.
int StartProgram(const std::wstring& absolutePath, const std::vector<std::wstring>& args) {
    const std::string path = EncodeUtf8(absolutePath);
    if (path.empty() || path[0] != '/')
        return EINVAL;
    std::vector<std::string> narrow;
    narrow.reserve(args.size());
    for (const std::wstring& arg : args)
        narrow.push_back(EncodeUtf8(arg));
    return Spawner().Spawn(path, narrow);
}
