#pragma once
// The system's special folders: the XDG base and user directories for the
// user's own folders, the FHS folders for those the system shares.
#include <string>

// Folder ids of CSysSpecialFolder::GetPath.
enum SpecialFolder : int {
    CSIDL_APPDATA,                 // $XDG_CONFIG_HOME, ~/.config
    CSIDL_COMMON_APPDATA,          // $XDG_DATA_HOME, ~/.local/share
    CSIDL_LOCAL_APPDATA,           // the same folder
    CSIDL_PROFILE,                 // $HOME
    CSIDL_DESKTOPDIRECTORY,        // XDG_DESKTOP_DIR, ~/Desktop
    CSIDL_COMMON_DESKTOPDIRECTORY, // the same folder
    CSIDL_PERSONAL,                // XDG_DOCUMENTS_DIR, ~/Documents
    CSIDL_MYMUSIC,                 // XDG_MUSIC_DIR, ~/Music
    CSIDL_COMMON_MUSIC,            // the same folder
    CSIDL_MYPICTURES,              // XDG_PICTURES_DIR, ~/Pictures
    CSIDL_MYVIDEO,                 // XDG_VIDEOS_DIR, ~/Videos
    CSIDL_DOWNLOADS,               // XDG_DOWNLOAD_DIR, ~/Downloads
    CSIDL_DESKTOP,                 // XDG_DESKTOP_DIR as well
    CSIDL_PROGRAMS,                // $XDG_DATA_HOME/applications
    CSIDL_COMMON_PROGRAMS,         // /usr/share/applications
    CSIDL_STARTUP,                 // $XDG_CONFIG_HOME/autostart
    CSIDL_RECENT,                  // $XDG_DATA_HOME/RecentDocuments
    CSIDL_FONTS,                   // /usr/share/fonts
    CSIDL_PROGRAM_FILES,           // /opt
    CSIDL_WINDOWS,                 // /usr, the system's own folder
    CSIDL_FAVORITES,               // no counterpart: always empty
};

class CSysSpecialFolder {
public:
    virtual ~CSysSpecialFolder() = default;

    // The folder with a trailing '/', whether or not it exists yet (nothing is
    // created). False with an empty path for a folder that has no counterpart
    // here or whose variable and home folder are both unknown.
    static bool FindPath(int folder, std::wstring& path);
    // FindPath's path, empty when it finds none.
    static std::wstring GetPath(int folder);
    // The Downloads folder without a trailing separator.
    static std::wstring GetDownloadsFolder();

    static std::wstring GetAppDataFolder() { return GetPath(CSIDL_APPDATA); }
    static std::wstring GetProgramFilesFolder() { return GetPath(CSIDL_PROGRAM_FILES); }
    static std::wstring GetCommonAppDataFolder() { return GetPath(CSIDL_COMMON_APPDATA); }
    static std::wstring GetCommonProgramsFolder() { return GetPath(CSIDL_COMMON_PROGRAMS); }
    static std::wstring GetProgramsFolder() { return GetPath(CSIDL_PROGRAMS); }
    static std::wstring GetRecentFolder() { return GetPath(CSIDL_RECENT); }
    static std::wstring GetCommonDesktopFolder() { return GetPath(CSIDL_COMMON_DESKTOPDIRECTORY); }
    static std::wstring GetDesktop() { return GetPath(CSIDL_DESKTOP); }
    static std::wstring GetDesktopFolder() { return GetPath(CSIDL_DESKTOPDIRECTORY); }
    static std::wstring GetFavoritesFolder() { return GetPath(CSIDL_FAVORITES); }
    static std::wstring GetFontsFolder() { return GetPath(CSIDL_FONTS); }
    static std::wstring GetMusicFolder() { return GetPath(CSIDL_MYMUSIC); }
    static std::wstring GetPicturesFolder() { return GetPath(CSIDL_MYPICTURES); }
    static std::wstring GetVideosFolder() { return GetPath(CSIDL_MYVIDEO); }
    static std::wstring GetDocumentsFolder() { return GetPath(CSIDL_PERSONAL); }
    static std::wstring GetProfileFolder() { return GetPath(CSIDL_PROFILE); }
    static std::wstring GetSystemRootFolder() { return GetPath(CSIDL_WINDOWS); }
    static std::wstring GetStartupFolder() { return GetPath(CSIDL_STARTUP); }
};
