/*
 * Joins a folder and a file name into an absolute UTF-8 path and opens it with dlopen, refusing an
 * empty or relative folder so no search path is used.
 */
#include "online/web/ComponentPath.h"

#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"

#include <dlfcn.h>

std::string ComponentPath(const std::wstring& folder, const char* fileName) {
    if (folder.empty() || folder.front() != L'/')
        return {};
    std::string path = WideToUtf8(folder);
    // Example: L"/opt/app" with "libx.so" gives "/opt/app/libx.so"; a folder already ending in '/'
    // gets no second slash.
    if (path.back() != '/')
        path += '/';
    return path + fileName;
}

void* OpenComponent(const std::wstring& folder, const char* fileName, int extraFlags) {
    const std::string path = ComponentPath(folder, fileName);
    return path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | extraFlags);
}

std::wstring ProgramFolder() {
    std::wstring folder;
    return GetExeFolder(folder) ? folder : std::wstring();
}
