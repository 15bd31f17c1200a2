#pragma once
// Hands addresses and folders to the user's desktop and starts programs, each
// from an argument array (xdg-open for addresses and folders), never through a
// shell. Texts are wide; the programs receive UTF-8.
#include <string>
#include <vector>

// What actually starts a program. Tests install a recording one so that nothing
// is started.
class IShellSpawner {
public:
    virtual ~IShellSpawner() = default;
    // Starts path (absolute) with args, the arguments after the program's name,
    // and does not wait: 0 or the error number.
    virtual int Spawn(const std::string& path, const std::vector<std::string>& args) = 0;
    // Starts path and waits for it: its exit status, -1 when it was killed, or
    // the error number when it could not start. A recorder's Spawn answers both.
    virtual int SpawnAndWait(const std::string& path, const std::vector<std::string>& args) {
        return Spawn(path, args);
    }
};

// nullptr puts the real spawner back.
void SetShellSpawnerForTests(IShellSpawner* spawner);

// Opens an http or https address in the user's browser. False for any other
// scheme, an address without a host or with blanks or control characters, or
// when the opener cannot be started.
bool OpenWebAddress(const std::wstring& address);
// Opens an existing folder (absolute path) in the file manager. fileToSelect, a
// name in the folder or an absolute path, is selected where the file manager
// offers that; otherwise the folder alone opens. False when the folder is not
// there or nothing could be started.
bool OpenFolderInFileManager(const std::wstring& folder, const std::wstring& fileToSelect = L"");
// Starts the program at absolutePath with args and does not wait: 0, or the
// error number (EINVAL for a relative path, ENOENT for a missing program).
int StartProgram(const std::wstring& absolutePath, const std::vector<std::wstring>& args);

// True for an http or https address that OpenWebAddress would open.
bool IsOpenableWebAddress(const std::wstring& address);
