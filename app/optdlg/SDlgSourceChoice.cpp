/*
 * Runs a two-way source choice: InitSourceChoice, called once the layout's children exist, binds
 * the radios, the file-name edit and the select button. SetMode and ChooseFile then keep m_mode,
 * the checked radio and the shown path in step, and tell derived classes through OnModeChanged and
 * OnFileChosen.
 */
#include "app/optdlg/SDlgSourceChoice.h"

SDlgSourceChoice::SDlgSourceChoice(const SStringW& layoutName, IFileDialogs::Filters filters)
    : SDlgOption(layoutName), m_filters(std::move(filters)) {}

void SDlgSourceChoice::InitSourceChoice() {
    m_radio1 = FindChildByName(L"radio_1");
    m_radio2 = FindChildByName(L"radio_2");
    m_fileName = FindChildByName(L"edit_select");
    if (m_fileName)
        m_fileName->SetWindowText(m_path);
    // Syncs the radios with the stored mode, which is file mode unless it was set earlier.
    SetMode(m_mode);
    OnClick(L"radio_1", [this] { SetMode(0); });
    OnClick(L"radio_2", [this] { SetMode(kFileMode); });
    OnClick(L"btn_select", [this] { ChooseFile(); });
}

void SDlgSourceChoice::SetMode(int mode) {
    m_mode = mode;
    // The two are one group: checking one clears the other.
    if (SWindow* chosen = mode == kFileMode ? m_radio2 : m_radio1)
        chosen->SetCheck(true);
    OnModeChanged();
}

void SDlgSourceChoice::ChooseFile() {
    std::vector<std::wstring> paths = FileDialogs().OpenFiles(m_filters, false);
    // A cancelled file dialog leaves the path and the mode as they were.
    if (paths.empty())
        return;
    m_path = paths.front();
    if (m_fileName) {
        m_fileName->SetWindowText(m_path);
        m_fileName->SetToolTipText(m_path);
    }
    SetMode(kFileMode);
    OnFileChosen();
}
