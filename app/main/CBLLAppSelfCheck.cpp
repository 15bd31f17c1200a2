/*
 * Checks the installation by looking on disk for the program-data folder and the settings file.
 */
#include "app/main/CBLLAppSelfCheck.h"

#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"

#include <filesystem>

bool CBLLAppSelfCheck::Check() const {
    return ProgramFolderExists() && SettingsFileExists();
}

bool CBLLAppSelfCheck::ProgramFolderExists() const {
    // The error_code overloads turn a failed query of the path into false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_directory(WideToUtf8(GetProgramDataFolder()), ec);
}

bool CBLLAppSelfCheck::SettingsFileExists() const {
    std::error_code ec;
    return std::filesystem::exists(WideToUtf8(GetConfigIniPath()), ec);
}
