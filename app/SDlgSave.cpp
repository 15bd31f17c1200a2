/*
 * Holds the export dialog's four results (name, format, quality and folder) in members that the
 * controls update through events. The folder starts from the stored "path" setting, else the music
 * folder. The folder picker replaces it with the program's subfolder of the chosen folder.
 * Choosing a format refills the quality list with levels or bit rates and resets quality to that
 * list's default. OK checks the name, stores the folder and ends with IDOK; Cancel, close and the
 * window manager's close end with 0.
 */
#include "app/SDlgSave.h"

#include "app/FileDialogs.h"
#include "app/ProgramIcon.h"
#include "app/SDlgTooltip.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/SApplication.h"
#include "kit/SComboBox.h"
#include "kit/SEdit.h"
#include "kit/program/ResourceNames.h"
#include "online/CSettingsProvider.h"

#include <pwd.h>
#include <unistd.h>

namespace {
// The constructor reads the folder under this key, and OnOk writes it.
constexpr wchar_t kFolderSetting[] = L"path";
constexpr wchar_t kProgramFolder[] = L"TallowmereAudioEditor";
// The formats in the order of the format list; index 0 is also every unknown index.
constexpr const wchar_t* kFormats[] = {L"mp3", L"wav", L"ogg", L"flac",
                                       L"mp2", L"m4a", L"ac3", L"wma"};
constexpr int kLevelCount = 10;    // "ogg" and "flac": levels 1 to 10
constexpr int kBitRateCount = 5;   // everything else: 64 to 320 kbps
constexpr int kQualityStep = 64;   // quality = 64 x (index + 1)
constexpr int kDefaultLevel = 4;   // index of level 5
constexpr int kDefaultBitRate = 1; // index of 128 kbps

// Indices 2 and 3 of kFormats, "ogg" and "flac", use levels instead of bit rates.
bool UsesLevels(int formatIndex) {
    return formatIndex == 2 || formatIndex == 3;
}

// Reads the home directory from the password database rather than $HOME; empty when there is no
// entry or directory.
std::wstring HomeFolder() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return Utf8ToWide(pw->pw_dir);
    return L"";
}

SStringW TextTr(const SStringW& text) {
    return SApplication::Instance()->Translator().tr(text, L"text");
}
} // namespace

bool IsValidAudioName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // The two-character string holds '/' and NUL. A one-argument literal would stop at the NUL and
    // search for '/' only.
    return name.find_first_of(std::wstring(L"/\0", 2)) == std::wstring::npos;
}

// Appends kProgramFolder, then drops each '/' that follows another. For example, "/home/u/" first
// becomes "/home/u//" + kProgramFolder and then "/home/u/" + kProgramFolder.
std::wstring ExportFolderIn(const std::wstring& folder) {
    std::wstring joined = folder + L"/" + kProgramFolder;
    std::wstring out;
    for (wchar_t c : joined)
        if (c != L'/' || out.empty() || out.back() != L'/')
            out += c;
    return out;
}

std::wstring DefaultExportFolder() {
    std::wstring music = GetCommonMusicFolder();
    // Never the bare root of the file system: without any known folder, $HOME/Music.
    if (music.empty())
        music = HomeFolder() + L"/Music";
    return ExportFolderIn(music);
}

SDlgSave::SDlgSave(const SStringW& lengthText, const SStringW& proposedName)
    : SDlgBase(R::LAYOUT::XML_SAVE), m_name(proposedName), m_lengthText(lengthText) {
    // A stored folder is used as it stands; only an empty value falls back to the default.
    m_folder = CSettingsProvider::Instance().GetValue(kFolderSetting);
    if (m_folder.empty())
        m_folder = DefaultExportFolder();
}

// The selection is cleared before the list is emptied and rebuilt. An unknown index such as -1 or
// 8 keeps "mp3" through index 0 and, not being 2 or 3, gets the bit-rate list. The defaults give
// level index 4 → 5 x 64 = 320, or bit-rate index 1 → 2 x 64 = 128.
void SDlgSave::OnFormatSelected(int index) {
    if (!m_qualityList)
        return;
    m_qualityList->SetCurSel(-1);
    m_qualityList->ResetContent();
    bool known = index >= 1 && index < int(std::size(kFormats));
    m_format = kFormats[known ? index : 0];
    if (UsesLevels(index)) {
        for (int level = 1; level <= kLevelCount; ++level)
            m_qualityList->InsertItem(level - 1, std::to_wstring(level));
        m_qualityList->SetCurSel(kDefaultLevel);
        m_quality = (kDefaultLevel + 1) * kQualityStep;
        return;
    }
    // Indices 0 to 4 show 64, 128, 192, 256 and 320 kbps.
    for (int i = 0; i < kBitRateCount; ++i)
        m_qualityList->InsertItem(i, std::to_wstring((i + 1) * kQualityStep) + L"kbps");
    m_qualityList->SetCurSel(kDefaultBitRate);
    m_quality = (kDefaultBitRate + 1) * kQualityStep;
}

void SDlgSave::OnQualitySelected(int index) {
    // One formula serves both lists: level 10 (index 9) gives 640, and bit-rate index 4 gives 320.
    m_quality = (index + 1) * kQualityStep;
}

// A cancelled picker leaves the folder unchanged; the path box is rewritten either way. A picked
// folder gets the program's subfolder appended.
void SDlgSave::OnSelectFolder() {
    std::wstring picked = FileDialogs().PickFolder(m_folder);
    if (!picked.empty())
        m_folder = ExportFolderIn(picked);
    if (SWindow* path = FindChildByName(L"path_edit"))
        path->SetWindowText(m_folder);
}

void SDlgSave::OnOk() {
    // The name becomes part of the output path: it must not leave the folder.
    if (!IsValidAudioName(m_name)) {
        SDlgTooltip::Instance()->ShowToastLines(TextTr(L"Please enter a valid audio name!"), L"",
                                                L"icon_tip");
        return;
    }
    // The folder is stored only after the name passes, so a rejected OK leaves the setting as it
    // was.
    CSettingsProvider::Instance().SetValue(kFolderSetting, m_folder);
    EndDialog(IDOK);
}

void SDlgSave::OnClose() {
    EndDialog(0);
}

// Commands, selection changes of the two lists and name edits are consumed here; everything else
// goes to the base.
bool SDlgSave::OnFireEvent(EventArgs& evt) {
    const SStringW& from = evt.nameFrom;
    if (evt.id == EVT_CMD) {
        if (from == L"btn_close" || from == L"btn_cancel")
            EndDialog(0);
        else if (from == L"btn_ok")
            OnOk();
        else if (from == L"btn_select")
            OnSelectFolder();
        else
            return SDlgBase::OnFireEvent(evt);
        return true;
    }
    if (evt.id == EVT_CB_SELCHANGE && (from == L"type_cb" || from == L"quality_cb")) {
        // nCurSel is the list's new index, passed on unchanged.
        int index = static_cast<EventCBSelChange&>(evt).nCurSel;
        if (from == L"type_cb")
            OnFormatSelected(index);
        else
            OnQualitySelected(index);
        return true;
    }
    if (evt.id == EVT_RE_NOTIFY && from == L"name_edit" && m_nameEdit &&
        static_cast<EventRENotify&>(evt).iNotify == EN_CHANGE) {
        // Only typing counts: text the dialog writes itself changes nothing.
        if (m_nameEdit->IsFocused())
            m_name = m_nameEdit->GetWindowText();
        return true;
    }
    return SDlgBase::OnFireEvent(evt);
}

void SDlgSave::ForgetControls() {
    m_nameEdit = nullptr;
    m_qualityList = nullptr;
}

bool SDlgSave::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        m_nameEdit = FindChildByName2<SEdit>(L"name_edit");
        m_qualityList = FindChildByName2<SComboBox>(L"quality_cb");
        SetProgramIcon(*this);
        if (SWindow* time = FindChildByName(L"time_edit"))
            time->SetWindowText(m_lengthText);
        if (SWindow* path = FindChildByName(L"path_edit"))
            path->SetWindowText(m_folder);
        if (m_nameEdit) {
            m_nameEdit->SetWindowText(m_name);
            // The change mask lets the edit send the EN_CHANGE notifications handled in
            // OnFireEvent. It is set after the name is written, and the focus check there also
            // ignores programmatic text.
            m_nameEdit->SetEventMask(ENM_CHANGE);
        }
    } else if (msg == WM_DESTROY) {
        // Later events then find null pointers rather than destroyed controls.
        ForgetControls();
    }
    return SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
}
