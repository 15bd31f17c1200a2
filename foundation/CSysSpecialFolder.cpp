#include "foundation/CSysSpecialFolder.h"

#include "foundation/TextConvert.h"

#include <cstdlib>
#include <fstream>

namespace {

// Where a folder is found: a fixed folder the system shares, or a base-directory
// variable or user-dirs key with its default below the home folder; below is
// appended to either. A source with neither has no counterpart.
struct FolderSource {
    const char* fixed = nullptr;
    const char* variable = nullptr;
    bool userDir = false; // looked up in user-dirs.dirs as well
    const char* underHome = nullptr;
    const char* below = "";
};

constexpr FolderSource Fixed(const char* path) {
    return {.fixed = path};
}
constexpr FolderSource Home() {
    return {.underHome = ""};
}
constexpr FolderSource DataHome(const char* below = "") {
    return {.variable = "XDG_DATA_HOME", .underHome = ".local/share", .below = below};
}
constexpr FolderSource ConfigHome(const char* below = "") {
    return {.variable = "XDG_CONFIG_HOME", .underHome = ".config", .below = below};
}
constexpr FolderSource UserDir(const char* key, const char* underHome) {
    return {.variable = key, .userDir = true, .underHome = underHome};
}

struct FolderEntry {
    int folder;
    FolderSource source;
};

constexpr FolderEntry kFolders[] = {
    {CSIDL_APPDATA, ConfigHome()},
    {CSIDL_COMMON_APPDATA, DataHome()},
    {CSIDL_LOCAL_APPDATA, DataHome()},
    {CSIDL_PROFILE, Home()},
    {CSIDL_DESKTOP, UserDir("XDG_DESKTOP_DIR", "Desktop")},
    {CSIDL_DESKTOPDIRECTORY, UserDir("XDG_DESKTOP_DIR", "Desktop")},
    {CSIDL_COMMON_DESKTOPDIRECTORY, UserDir("XDG_DESKTOP_DIR", "Desktop")},
    {CSIDL_PERSONAL, UserDir("XDG_DOCUMENTS_DIR", "Documents")},
    {CSIDL_MYMUSIC, UserDir("XDG_MUSIC_DIR", "Music")},
    {CSIDL_COMMON_MUSIC, UserDir("XDG_MUSIC_DIR", "Music")},
    {CSIDL_MYPICTURES, UserDir("XDG_PICTURES_DIR", "Pictures")},
    {CSIDL_MYVIDEO, UserDir("XDG_VIDEOS_DIR", "Videos")},
    {CSIDL_DOWNLOADS, UserDir("XDG_DOWNLOAD_DIR", "Downloads")},
    {CSIDL_PROGRAMS, DataHome("/applications")},
    {CSIDL_STARTUP, ConfigHome("/autostart")},
    // KDE keeps links to recent documents here; the others keep one file.
    {CSIDL_RECENT, DataHome("/RecentDocuments")},
    {CSIDL_COMMON_PROGRAMS, Fixed("/usr/share/applications")},
    {CSIDL_FONTS, Fixed("/usr/share/fonts")},
    {CSIDL_PROGRAM_FILES, Fixed("/opt")},
    {CSIDL_WINDOWS, Fixed("/usr")},
    // Bookmarks are a file of the file manager, not a folder.
    {CSIDL_FAVORITES, {}},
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

// The user's own folder of a source, empty when it cannot be known.
std::string UserFolder(const FolderSource& source) {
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

std::string LookUp(const FolderSource& source) {
    if (source.fixed)
        return source.fixed;
    if (!source.underHome)
        return {};
    std::string path = UserFolder(source);
    return path.empty() ? path : path + source.below;
}

} // namespace

bool CSysSpecialFolder::FindPath(int folder, std::wstring& path) {
    path.clear();
    for (const auto& entry : kFolders) {
        if (entry.folder != folder)
            continue;
        std::string found = LookUp(entry.source);
        if (!found.empty() && found.back() != '/')
            found += '/';
        path = Utf8ToWide(found);
    }
    return !path.empty();
}

std::wstring CSysSpecialFolder::GetPath(int folder) {
    std::wstring path;
    FindPath(folder, path);
    return path;
}

std::wstring CSysSpecialFolder::GetDownloadsFolder() {
    std::wstring path = GetPath(CSIDL_DOWNLOADS);
    if (path.size() > 1)
        path.pop_back();
    return path;
}
