#include "online/web/ComponentPath.h"

#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"

std::string ComponentPath(const std::wstring& folder, const char* fileName) {
    if (folder.empty() || folder.front() != L'/')
        return {};
    std::string path = WideToUtf8(folder);
    if (path.back() != '/')
        path += '/';
    return path + fileName;
}

std::wstring ProgramFolder() {
    std::wstring folder;
    return GetExeFolder(folder) ? folder : std::wstring();
}
