/*
 * Finds the program's file and folder, the current folder, a fixed system library folder, the
 * per-user data folder and the temp folder with links resolved. Calls that fill a buffer go
 * through ReadGrowing, which retries with larger buffers. Narrow results are decoded from UTF-8 to
 * wide text, and each folder result gets a trailing separator.
 */
#include "foundation/SystemPaths.h"

#include "foundation/CSysSpecialFolder.h"
#include "foundation/FileUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/TextConvert.h"

#include <boost/filesystem.hpp>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Grows the buffer until the call's result fits; the call returns the length
// written, or -1 (readlink) or 0 (a null getcwd) for failure or a short buffer.
template <class Call> bool ReadGrowing(Call call, std::string& out) {
    // Tries 256, 1024, 4096 and so on up to 1 MiB, seven sizes in all; a length equal to the size
    // may have been cut off, so the next size is tried.
    for (size_t size = 256; size <= (size_t{1} << 20); size *= 4) {
        std::vector<char> buffer(size);
        long length = call(buffer.data(), size);
        if (length >= 0 && static_cast<size_t>(length) < size) {
            out.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        // A failure that is not about a short buffer ends the search at once.
        if (length < 0 && errno != ERANGE && errno != ENAMETOOLONG)
            return false;
    }
    return false;
}

bool ToFolder(const std::string& narrow, std::wstring& out) {
    if (narrow.empty())
        return false;
    out = Utf8ToWide(narrow);
    EnsureTrailingSeparator(out);
    return true;
}

} // namespace

bool GetExePath(std::wstring& out) {
    std::string path;
    auto read = [](char* buffer, size_t size) -> long {
        ssize_t length = readlink("/proc/self/exe", buffer, size);
        // readlink writes no terminator and cuts the name at the buffer's size without an error,
        // so a full buffer is reported as the size itself, which ReadGrowing treats as too short.
        return length == static_cast<ssize_t>(size) ? static_cast<long>(size) : length;
    };
    if (!ReadGrowing(read, path) || path.empty())
        return false;
    out = Utf8ToWide(path);
    return true;
}

bool GetExeFolder(std::wstring& out) {
    std::wstring path;
    if (!GetExePath(path))
        return false;
    size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return false;
    // Keeps everything before the last separator, then puts the separator back: "/usr/bin/app"
    // gives "/usr/bin/".
    out = path.substr(0, separator);
    EnsureTrailingSeparator(out);
    return true;
}

bool GetCurrentDir(std::wstring& out) {
    std::string path;
    auto read = [](char* buffer, size_t size) -> long {
        return getcwd(buffer, size) ? static_cast<long>(strlen(buffer)) : -1;
    };
    return ReadGrowing(read, path) && ToFolder(path, out);
}

bool GetSystemDir(std::wstring& out) {
    const wchar_t* const kSystemDir = L"/usr/lib/";
    if (!IsDirectory(kSystemDir))
        return false;
    out = kSystemDir;
    return true;
}

std::wstring GetLocalAppDataFolder() {
    return CSysSpecialFolder::GetPath(CSIDL_LOCAL_APPDATA);
}

std::wstring GetTempPathLong() {
    boost::system::error_code error;
    auto temp = boost::filesystem::temp_directory_path(error);
    if (!error)
        temp = boost::filesystem::canonical(temp, error);
    std::wstring folder;
    if (!error)
        ToFolder(temp.string(), folder);
    return folder;
}
