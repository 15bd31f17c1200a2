/*
 * Tests the export dialog SDlgSave. Run drives each dialog through Answer and DoModal with a list
 * of actions. SetUp registers the view controls, points the settings file at a scratch folder,
 * shows an owner window and creates the SDlgTooltip toast over it; TearDown destroys the toast and
 * restores the default settings path. The tests cover the format, quality and folder results, the
 * folder kept in settings, the initial state, rebuilding the quality list, rejecting bad names,
 * and returning typed names unchanged. The default export folder is checked through environment
 * variables, and ExportFolderIn through its path joining.
 */
#include "AppUi.h"
#include "SaveDialogActions.h"
#include "app/SDlgSave.h"
#include "app/SDlgTooltip.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ScratchFolder.h"
#include "kit/ManualClock.h"
#include "kit/SComboBox.h"
#include "online/CSettingsProvider.h"
#include "view/ViewControls.h"

#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {
using namespace SaveDialog;

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        RegisterViewControls(*TestApp());
        // Settings go to a scratch ini file, so the stored path each test checks starts empty and
        // does not touch the program's real settings.
        CSettingsProvider::SetIniPathForTests(m_scratch.WidePath("settings.ini"));
        AddTestLayout(L"save_owner", "", "", "width=\"900\" height=\"600\"");
        ASSERT_NE(m_owner.Create(), 0u);
        m_owner.ShowWindow(true);
        // The toast is created here because the bad-name test inspects it over the dialog.
        ASSERT_NE(SDlgTooltip::Instance()->Create(m_owner.GetHwnd()), 0u);
    }
    void TearDown() override {
        SDlgTooltip::Instance()->DestroyWindow();
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    // Runs the dialog, doing the actions once it is open; the dialog's code (an
    // action after the one that ended it changes no code).
    static int Run(SDlgSave& dlg, const std::vector<Action>& actions) {
        int code = -1;
        // code takes DoModal's return value; it stays -1 only if DoModal never returns a value
        // into it.
        Answer([&] { code = dlg.DoModal(0); }, actions);
        return code;
    }
    static std::wstring Stored() { return CSettingsProvider::Instance().GetValue(L"path"); }

    ScratchFolder m_scratch;
    AnsweringPicker m_picker;
    ManualClock m_clock; // the toast's countdown stays put
    SHostWnd m_owner{L"LAYOUT:save_owner"};
};

TEST_F(SaveDialogTest, ActionsGiveFormatQualityFolderAndStoredFolder) {
    const std::wstring start = DefaultExportFolder();
    struct Case {
        const char* what;
        std::vector<Action> actions;
        int code;
        std::wstring format;
        int quality;
        std::wstring folder;
        std::wstring stored;
    };
    // Untouched, the dialog gives mp3 at 64. Type index 2 gives ogg at 320, and quality index 9 of
    // ogg gives 640. Switching to wav resets the quality to 128. A picked folder gets the
    // program's folder name appended. Cancel and both kinds of close return 0, keep the changed
    // Folder(), and store nothing.
    const Case cases[] = {
        {"untouched OK", {Click(L"btn_ok")}, IDOK, L"mp3", 64, start, start},
        {"ogg", {Choose(L"type_cb", 2), Click(L"btn_ok")}, IDOK, L"ogg", 320, start, start},
        {"ogg level 10",
         {Choose(L"type_cb", 2), Choose(L"quality_cb", 9), Click(L"btn_ok")},
         IDOK,
         L"ogg",
         640,
         start,
         start},
        {"ogg level 10 then wav",
         {Choose(L"type_cb", 2), Choose(L"quality_cb", 9), Choose(L"type_cb", 1), Click(L"btn_ok")},
         IDOK,
         L"wav",
         128,
         start,
         start},
        {"flac then 256kbps of m4a",
         {Choose(L"type_cb", 3), Choose(L"type_cb", 5), Choose(L"quality_cb", 3), Click(L"btn_ok")},
         IDOK,
         L"m4a",
         256,
         start,
         start},
        {"picked root",
         {Pick(L"/", m_picker), Click(L"btn_ok")},
         IDOK,
         L"mp3",
         64,
         L"/TallowmereAudioEditor",
         L"/TallowmereAudioEditor"},
        {"picked the program's folder",
         {Pick(L"/srv/TallowmereAudioEditor/", m_picker), Click(L"btn_ok")},
         IDOK,
         L"mp3",
         64,
         L"/srv/TallowmereAudioEditor/TallowmereAudioEditor",
         L"/srv/TallowmereAudioEditor/TallowmereAudioEditor"},
        {"cancelled pick keeps the folder",
         {Pick(L"", m_picker), Click(L"btn_ok")},
         IDOK,
         L"mp3",
         64,
         start,
         start},
        {"cancel after a folder change",
         {Pick(L"/srv/x", m_picker), Click(L"btn_cancel")},
         0,
         L"mp3",
         64,
         L"/srv/x/TallowmereAudioEditor",
         L""},
        {"close", {Choose(L"type_cb", 2), Click(L"btn_close")}, 0, L"ogg", 320, start, L""},
        {"window manager's close after a folder change",
         {Pick(L"/srv/y", m_picker), CloseWindow()},
         0,
         L"mp3",
         64,
         L"/srv/y/TallowmereAudioEditor",
         L""},
    };
    for (const Case& c : cases) {
        // Clearing the stored path before each case means Stored() reflects only that case's
        // ending.
        CSettingsProvider::Instance().SetValue(L"path", L"");
        SDlgSave dlg(L"03:42", L"song");
        EXPECT_EQ(Run(dlg, c.actions), c.code) << c.what;
        EXPECT_EQ(dlg.Format(), c.format) << c.what;
        EXPECT_EQ(dlg.Quality(), c.quality) << c.what;
        EXPECT_EQ(dlg.Folder(), c.folder) << c.what;
        EXPECT_EQ(Stored(), c.stored) << c.what;
    }
}

TEST_F(SaveDialogTest, OpensWithNoSelectionAndTheGivenTexts) {
    SDlgSave dlg(L"03:42", L"My song");
    ASSERT_NE(dlg.Create(), 0u);
    // Both lists start with no selection (-1), so any format or quality comes from the dialog's
    // defaults or from a user choice.
    EXPECT_EQ(dlg.FindChildByName2<SComboBox>(L"type_cb")->GetCurSel(), -1);
    EXPECT_EQ(dlg.FindChildByName2<SComboBox>(L"quality_cb")->GetCurSel(), -1);
    EXPECT_EQ(dlg.FindChildByName(L"time_edit")->GetWindowText(), L"03:42");
    EXPECT_EQ(dlg.FindChildByName(L"name_edit")->GetWindowText(), L"My song");
    EXPECT_EQ(dlg.FindChildByName(L"path_edit")->GetWindowText(), DefaultExportFolder());
    EXPECT_FALSE(dlg.Widget()->windowIcon().isNull()) << "the program's icon";
}

TEST_F(SaveDialogTest, ChoosingAFormatRebuildsTheQualityList) {
    SDlgSave dlg(L"03:42", L"song");
    ASSERT_NE(dlg.Create(), 0u);
    auto* quality = dlg.FindChildByName2<SComboBox>(L"quality_cb");
    Choose(L"type_cb", 3)(dlg);
    // Type index 3 lists levels "1" to "10" with index 4 preselected. Type index 7 lists five kbps
    // rates with index 1 preselected, and the format becomes wma.
    ASSERT_EQ(quality->GetCount(), 10);
    EXPECT_EQ(quality->GetLBText(0), L"1");
    EXPECT_EQ(quality->GetLBText(9), L"10");
    EXPECT_EQ(quality->GetCurSel(), 4);
    Choose(L"type_cb", 7)(dlg);
    ASSERT_EQ(quality->GetCount(), 5);
    EXPECT_EQ(quality->GetLBText(0), L"64kbps");
    EXPECT_EQ(quality->GetLBText(4), L"320kbps");
    EXPECT_EQ(quality->GetCurSel(), 1);
    EXPECT_EQ(dlg.Format(), L"wma");
}

TEST_F(SaveDialogTest, TheNextDialogStartsWithTheStoredFolder) {
    SDlgSave first(L"", L"a");
    EXPECT_EQ(Run(first, {Pick(L"/srv/music", m_picker), Click(L"btn_ok")}), IDOK);
    SDlgSave second(L"", L"b");
    // The cancelled second dialog must not overwrite the folder the first one stored. Its pick
    // started from that stored folder, which is why starts.back() matches.
    EXPECT_EQ(Run(second, {Pick(L"/tmp", m_picker), Click(L"btn_cancel")}), 0);
    SDlgSave third(L"", L"c");
    EXPECT_EQ(third.Folder(), L"/srv/music/TallowmereAudioEditor");
    EXPECT_EQ(m_picker.starts.back(), L"/srv/music/TallowmereAudioEditor");
}

TEST_F(SaveDialogTest, BadNamesKeepTheDialogOpenWithAToast) {
    // The last name is built with an explicit length of 3, so it really contains a NUL; a bare
    // literal would stop at the NUL.
    const std::wstring bad[] = {L"", L".", L"..", L"a/b", L"../../x", std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : bad) {
        SDlgSave dlg(L"03:42", name);
        EXPECT_EQ(Run(dlg, {Click(L"btn_ok"),
                            [&](SDlgSave& d) {
                                SDlgTooltip* toast = SDlgTooltip::Instance();
                                EXPECT_TRUE(toast->IsWindowVisible());
                                SWindow* lines = toast->FindChildByName(L"wnd_tip");
                                ASSERT_EQ(lines->GetChildrenCount(), 1);
                                EXPECT_EQ(lines->Children()[0]->GetWindowText(),
                                          L"Please enter a valid audio name!");
                                EXPECT_EQ(toast->FindChildByName(L"img_tip")->GetAttribute(L"skin"),
                                          L"icon_tip");
                                QPoint offset =
                                    toast->GetWindowRect().center() - d.GetWindowRect().center();
                                EXPECT_LE(offset.manhattanLength(), 1) << "over the dialog";
                            },
                            Click(L"btn_cancel")}),
                  0)
            << "OK did not end the dialog";
        // A rejected name must not store a folder.
        EXPECT_EQ(Stored(), L"");
    }
}

TEST_F(SaveDialogTest, TypedNamesAreReturnedAsTyped) {
    // Leading and trailing spaces, dots and non-ASCII text come back as typed, without trimming or
    // substitution.
    for (const wchar_t* name : {L" my song ", L"a.b.c", L"...", L"歌曲 – Ünïcode"}) {
        SDlgSave dlg(L"03:42", L"proposed");
        EXPECT_EQ(Run(dlg, {Type(name), Click(L"btn_ok")}), IDOK);
        EXPECT_EQ(dlg.Name(), name);
    }
}

TEST_F(SaveDialogTest, TextTheDialogWritesDoesNotChangeTheName) {
    SDlgSave dlg(L"03:42", L"proposed");
    ASSERT_NE(dlg.Create(), 0u);
    // Text written by code, rather than typed by the user, leaves Name() at the proposed value.
    dlg.FindChildByName(L"name_edit")->SetWindowText(L"written by code");
    EXPECT_EQ(dlg.Name(), L"proposed");
}

class ExportFolderTest : public ::testing::Test {
protected:
    void TearDown() override {
        Restore("HOME", m_home);
        Restore("XDG_MUSIC_DIR", m_music);
    }
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // HOME and XDG_MUSIC_DIR are captured when the fixture is built; TearDown sets them back, or
    // unsets those that were absent.
    std::optional<std::string> m_home = Saved("HOME"), m_music = Saved("XDG_MUSIC_DIR");
};

TEST_F(ExportFolderTest, IsInTheMusicFolderAndNeverTheRoot) {
    // With XDG_MUSIC_DIR set, the export folder is placed under it. With neither variable set, it
    // must still not fall back to the root, and must end in Music plus the program's folder name.
    setenv("XDG_MUSIC_DIR", "/srv/tunes", 1);
    EXPECT_EQ(DefaultExportFolder(), L"/srv/tunes/TallowmereAudioEditor");
    unsetenv("XDG_MUSIC_DIR");
    unsetenv("HOME");
    std::wstring folder = DefaultExportFolder();
    EXPECT_NE(folder, L"/TallowmereAudioEditor");
    EXPECT_TRUE(folder.ends_with(L"/Music/TallowmereAudioEditor"));
}

TEST(ExportFolderIn, AppendsTheProgramsFolderWithSingleSeparators) {
    // The program's folder name is joined with single slashes: a trailing slash is not doubled,
    // and repeated slashes in the input collapse.
    EXPECT_EQ(ExportFolderIn(L"/"), L"/TallowmereAudioEditor");
    EXPECT_EQ(ExportFolderIn(L"/home/u/Music/"), L"/home/u/Music/TallowmereAudioEditor");
    EXPECT_EQ(ExportFolderIn(L"//srv//a"), L"/srv/a/TallowmereAudioEditor");
}
} // namespace
