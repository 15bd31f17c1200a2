#pragma once
// Whether the installation is complete: the program-data folder exists and
// holds "config.ini". The install step lays both down; the program never
// creates the folder.
class CBLLAppSelfCheck {
public:
    virtual ~CBLLAppSelfCheck() = default;
    // Both checks below hold.
    virtual bool Check() const;
    bool ProgramFolderExists() const;
    bool SettingsFileExists() const;
};
