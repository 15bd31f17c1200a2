#pragma once
// The export dialog: the user confirms the name, format, quality and folder of
// one export. DoModal returns 1 after OK, 0 after Cancel or close; after 1 the
// caller reads the four values. The folder is remembered under the setting
// "path", stored on OK only.
#include "kit/program/SDlgBase.h"

#include <string>

class SComboBox;
class SEdit;

// A name the export may use as a file title in its folder: not empty, not "."
// or "..", and without '/' or NUL, so the output stays in the chosen folder.
// Every other name (spaces, dots, any script) is valid as typed.
bool IsValidAudioName(const std::wstring& name);

// The folder the program's exports go to inside a chosen one: folder +
// "/TallowmereAudioEditor", every run of '/' made one ("/" gives
// "/TallowmereAudioEditor").
std::wstring ExportFolderIn(const std::wstring& folder);
// ExportFolderIn the user's music folder ($HOME/Music unless XDG names another).
std::wstring DefaultExportFolder();

class SDlgSave : public SDlgBase {
public:
    static constexpr int kDefaultQuality = 64;

    // lengthText is shown read-only; proposedName starts the name.
    SDlgSave(const SStringW& lengthText, const SStringW& proposedName);

    // The file title without extension, as typed.
    const SStringW& Name() const { return m_name; }
    // The extension in lower case: "mp3", "wav", "ogg", "flac", "mp2", "m4a", "ac3", "wma".
    const SStringW& Format() const { return m_format; }
    // 64 x (index + 1): the bit rate in kbps, or 64 x level (1..10) for "ogg" and "flac".
    int Quality() const { return m_quality; }
    // The output folder's full path, without a trailing '/'.
    const SStringW& Folder() const { return m_folder; }

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnFireEvent(EventArgs& evt) override;

protected:
    // The window manager's close is a Cancel.
    void OnClose() override;

private:
    void OnFormatSelected(int index);
    void OnQualitySelected(int index);
    void OnSelectFolder();
    void OnOk();
    void ForgetControls();

    SStringW m_name;
    SStringW m_format = L"mp3";
    SStringW m_folder;
    SStringW m_lengthText;
    int m_quality = kDefaultQuality;
    SEdit* m_nameEdit = nullptr;
    SComboBox* m_qualityList = nullptr;
};
