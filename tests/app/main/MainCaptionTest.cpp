// The caption's and bottom bar's commands in the real main window.
#include "MainWindowFixture.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "kit/program/SDlgTipChina.h"
#include "online/CSettingsProvider.h"
#include "online/ui/update/CheckForUpdates.h"
#include "platform/RecordingShellSpawner.h"
#include "platform/ini/ProfileIni.h"

class MainCaptionTest : public MainWindowTest {
protected:
    // Restores the update hooks and the settings path so that later tests see the defaults.
    void TearDown() override {
        SetUpdateBoxAnswerForTests(nullptr);
        SetUpdaterFolderForTests(L"");
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
        MainWindowTest::TearDown();
    }
    // Writes a settings file into the test data folder with the given published version and
    // installed version 2.0.1, and points the settings provider at it.
    void Publish(const wchar_t* version) {
        const std::wstring ini = data.WidePath("settings.ini");
        ASSERT_TRUE(WritePrivateProfileStringW(L"Product", L"PublishedVersion", version, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Product", L"InstalledVersion", L"2.0.1", ini));
        CSettingsProvider::SetIniPathForTests(ini);
    }
};

TEST_F(MainCaptionTest, TheUpdateButtonShowsForAPublishedVersionAbove201) {
    EXPECT_FALSE(Find(L"btn_update")->IsVisible()) << "nothing newer is published by default";
    // Of these, only "202" shows the button; "201", "1999" and an empty version do not.
    for (const wchar_t* version : {L"202", L"201", L"1999", L""}) {
        Publish(version);
        // A new main window for each version, since the button is checked on a window created
        // after Publish.
        CMainDlg other;
        ASSERT_NE(other.Create(), 0u);
        EXPECT_EQ(other.FindChildByName(L"btn_update")->IsVisible(),
                  std::wstring(version) == L"202")
            << WideToUtf8(version);
        other.DestroyWindow();
    }
}

TEST_F(MainCaptionTest, AStartedUpdateClosesTheWindowAsItsCloseButtonDoes) {
    RecordingShellSpawner spawner;
    SetUpdaterFolderForTests(Utf8ToWide(std::getenv("TME_PROGRAM_DIR")) + L"/");
    // The update box answers OK without showing; the close question takes the fixture's boxAnswer.
    SetUpdateBoxAnswerForTests([](SDlgTipChina&, HWND) { return IDOK; });
    Publish(L"2.0.2");
    ASSERT_TRUE(ImportTestFile());
    boxAnswer = IDCANCEL;
    // Command 4 starts the updater, then asks to close the window with the audio open; Cancel
    // keeps it.
    main.SendMessage(WM_COMMAND, 4, 0);
    ASSERT_FALSE(spawner.calls.empty()) << "the updater was started";
    SpinUntil([&] { return !boxes.empty(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"An audio is being edited, do you want to close it?");
    EXPECT_NE(main.GetHwnd(), 0u) << "kept: the question was answered Cancel";

    boxAnswer = IDOK;
    // With OK, the bottom bar's button closes the window through the same command.
    Click(L"btn_update"); // the bottom bar asks the caption for the same command
    SpinUntil([&] { return main.GetHwnd() == 0; });
    EXPECT_EQ(main.GetHwnd(), 0u);
}
