#pragma once
// The system's special folders, taken from the XDG base and user directories.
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
};

class CSysSpecialFolder {
public:
    virtual ~CSysSpecialFolder() = default;

    // The folder with a trailing '/', whether or not it exists yet; empty when
    // neither its variable nor the home folder is known.
    static std::wstring GetPath(int folder);
    // The Downloads folder without a trailing separator.
    static std::wstring GetDownloadsFolder();
};
