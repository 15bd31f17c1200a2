#include "foundation/CSysSpecialFolder.h"

#include "foundation/TextConvert.h"

#include <cstdlib>
#include <fstream>

namespace {

struct FolderSource {
    int folder;
    const char* variable;  // a base-directory variable, or a user-dirs key
    bool userDir;          // looked up in user-dirs.dirs as well
    const char* underHome; // the default below the home folder
};

constexpr FolderSource kSources[] = {
    {CSIDL_APPDATA, "XDG_CONFIG_HOME", false, ".config"},
    {CSIDL_COMMON_APPDATA, "XDG_DATA_HOME", false, ".local/share"},
    {CSIDL_LOCAL_APPDATA, "XDG_DATA_HOME", false, ".local/share"},
    {CSIDL_PROFILE, nullptr, false, ""},
    {CSIDL_DESKTOPDIRECTORY, "XDG_DESKTOP_DIR", true, "Desktop"},
    {CSIDL_COMMON_DESKTOPDIRECTORY, "XDG_DESKTOP_DIR", true, "Desktop"},
    {CSIDL_PERSONAL, "XDG_DOCUMENTS_DIR", true, "Documents"},
    {CSIDL_MYMUSIC, "XDG_MUSIC_DIR", true, "Music"},
    {CSIDL_COMMON_MUSIC, "XDG_MUSIC_DIR", true, "Music"},
    {CSIDL_MYPICTURES, "XDG_PICTURES_DIR", true, "Pictures"},
    {CSIDL_MYVIDEO, "XDG_VIDEOS_DIR", true, "Videos"},
    {CSIDL_DOWNLOADS, "XDG_DOWNLOAD_DIR", true, "Downloads"},
};

std::string Environment(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? value : "";
}

// Only absolute folders count, as the XDG rules say.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// The entry KEY="$HOME/sub" or KEY="/abs" of user-dirs.dirs.
std::string UserDirsEntry(const char* key, const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!IsAbsolute(config))
        config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string prefix = std::string(key) + "=\"";
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(prefix, 0) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        return value;
    }
    return {};
}

std::string LookUp(const FolderSource& source) {
    std::string home = Environment("HOME");
    std::string path = Environment(source.variable);
    if (!IsAbsolute(path) && source.userDir && !home.empty())
        path = UserDirsEntry(source.variable, home);
    if (IsAbsolute(path))
        return path;
    if (home.empty())
        return {};
    return *source.underHome ? home + "/" + source.underHome : home;
}

} // namespace

std::wstring CSysSpecialFolder::GetPath(int folder) {
    for (const auto& source : kSources) {
        if (source.folder != folder)
            continue;
        std::string path = LookUp(source);
        if (!path.empty() && path.back() != '/')
            path += '/';
        return Utf8ToWide(path);
    }
    return {};
}

std::wstring CSysSpecialFolder::GetDownloadsFolder() {
    std::wstring path = GetPath(CSIDL_DOWNLOADS);
    if (path.size() > 1)
        path.pop_back();
    return path;
}
