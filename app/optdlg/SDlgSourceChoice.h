#pragma once
// Base of the insert and mix dialogs: two radios ("radio_1", mode 0, and
// "radio_2", mode 1: a file) that clear each other, and "btn_select", which
// picks the file through the file-dialog seam and switches to mode 1.
#include "app/FileDialogs.h"
#include "app/optdlg/SDlgOption.h"

#include <string>

class SDlgSourceChoice : public SDlgOption {
public:
    static constexpr int kFileMode = 1;

    int Mode() const { return m_mode; }
    // The chosen file; empty when none was chosen.
    const std::wstring& FilePath() const { return m_path; }

protected:
    // filters: the file-open dialog's types.
    SDlgSourceChoice(const SStringW& layoutName, IFileDialogs::Filters filters);
    // Finds the radios and the file name and registers their handlers.
    void InitSourceChoice();
    void SetMode(int mode);
    virtual void OnModeChanged() {}
    virtual void OnFileChosen() {}

private:
    void ChooseFile();

    IFileDialogs::Filters m_filters;
    int m_mode = kFileMode;
    std::wstring m_path;
    SWindow* m_radio1 = nullptr;
    SWindow* m_radio2 = nullptr;
    SWindow* m_fileName = nullptr;
};
