/*
 * These tests exercise the start-up helpers against a scratch data folder, because SetUp points
 * XDG_DATA_HOME at it and every path they use then lies under TallowmereAudioEditor inside it.
 * They cover the installation check, emptying of the temp folder, the once-only first-run guide
 * flag, the incomplete-install box and creation of the main window. Boxes and shell launches are
 * captured through test hooks or a recording spawner, and each test removes its hook before it
 * ends.
 */
#include "app/main/StartUp.h"
#include "app/AppUi.h"
#include "app/main/CBLLAppSelfCheck.h"
#include "app/main/CMainDlg.h"
#include "app/main/MainNotices.h"
#include "app/main/SPartBottom.h"
#include "foundation/CFileIni.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ScopedEnvironment.h"
#include "foundation/ScratchFolder.h"
#include "foundation/TextConvert.h"
#include "online/web/ProgramFolder.h"
#include "platform/RecordingShellSpawner.h"
#include "platform/sysbox/SystemBox.h"
#include "view/ViewControls.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_DATA_HOME", data.Path().c_str(), 1); }
    // With the default empty argument this returns the program folder itself, with a trailing
    // slash.
    std::string Folder(const std::string& below = "") {
        return data.Path("TallowmereAudioEditor/" + below);
    }
    ScopedEnvironment env{"XDG_DATA_HOME"};
    ScratchFolder data;
};

// The install counts as complete only when both exist: no folder gives false, the folder alone
// gives false, and a config.ini holding just a UTF-16 little-endian byte order mark is enough.
TEST_F(StartUpTest, TheInstallationNeedsTheFolderAndItsSettingsFile) {
    const CBLLAppSelfCheck check;
    EXPECT_FALSE(IsInstallComplete());
    EXPECT_FALSE(check.ProgramFolderExists());
    fs::create_directories(Folder());
    EXPECT_FALSE(IsInstallComplete());
    EXPECT_TRUE(check.ProgramFolderExists());
    EXPECT_FALSE(check.SettingsFileExists());
    data.WriteFile("TallowmereAudioEditor/config.ini", "\xff\xfe");
    EXPECT_TRUE(IsInstallComplete());
    EXPECT_TRUE(check.SettingsFileExists());
    EXPECT_FALSE(fs::exists(Folder("temp"))) << "start-up creates nothing";
}

// Only files directly in temp are removed; the keep subfolder and the file inside it survive.
TEST_F(StartUpTest, TempFilesGoAndSubfoldersStay) {
    fs::create_directories(Folder("temp/keep"));
    data.WriteFile("TallowmereAudioEditor/temp/0.pcm", "x");
    data.WriteFile("TallowmereAudioEditor/temp/keep/inner.txt", "y");
    EmptyTempFolder();
    EXPECT_EQ(GetTempDir(), SStringW(data.WidePath("TallowmereAudioEditor/temp/")));
    EXPECT_FALSE(fs::exists(Folder("temp/0.pcm")));
    EXPECT_TRUE(fs::exists(Folder("temp/keep/inner.txt")));
}

// A missing temp folder is created, but a plain file named temp is neither removed nor replaced.
TEST_F(StartUpTest, AMissingTempFolderIsMadeAndAFileInItsPlaceStays) {
    fs::create_directories(Folder());
    EmptyTempFolder();
    EXPECT_TRUE(fs::is_directory(Folder("temp")));

    fs::remove(Folder("temp"));
    data.WriteFile("TallowmereAudioEditor/temp", "someone's");
    EmptyTempFolder();
    EXPECT_EQ(data.ReadFile("TallowmereAudioEditor/temp"), "someone's");
}

TEST_F(StartUpTest, TheGuideShowsOnceUnlessTheFlagIsANonZeroNumber) {
    fs::create_directories(Folder());
    const std::wstring ini = data.WidePath("TallowmereAudioEditor/config.ini");
    struct Case {
        const wchar_t* value; // null: no key at all
        bool shown;
    } cases[] = {{L"0", true},  {L"", true},   {nullptr, true}, {L"x", true},
                 {L"1", false}, {L"7", false}, {L"-1", false},  {L"99999999999999999999", false}};
    for (const Case& c : cases) {
        fs::remove(ini);
        CFileIni file;
        file.SetFile(ini.c_str());
        file.UseAppSection();
        if (c.value)
            file.WriteString(L"guide", c.value);
        int shown = 0;
        EXPECT_EQ(RunFirstRunGuide(ini, [&] { ++shown; }), c.shown) << (c.value ? c.value : L"-");
        EXPECT_EQ(shown, c.shown ? 1 : 0);
        // After showing, the guide writes "1"; when it is skipped, the stored value is left
        // exactly as written.
        EXPECT_EQ(file.ReadString(L"guide", L""), c.shown ? L"1" : c.value);
        // A second call right after the first always returns false, because either a nonzero flag
        // was already stored or "1" has just been written.
        EXPECT_FALSE(RunFirstRunGuide(ini, [&] { ++shown; })) << "only once";
    }
}

TEST_F(StartUpTest, TheInstallBoxOpensTheProductPageOnlyFromItsButton) {
    InitProgramUi();
    RecordingShellSpawner spawner;
    std::vector<SMainBox> boxes;
    int answer = IDCLOSE;
    // The hook replaces the real box and returns whatever answer holds, so IDCLOSE and then IDOK
    // drive the two calls.
    SetMainBoxForTests([&](const SMainBox& box) {
        boxes.push_back(box);
        return answer;
    });
    ReportIncompleteInstall();
    EXPECT_TRUE(spawner.calls.empty());
    answer = IDOK;
    ReportIncompleteInstall();
    // The hook is removed before the ASSERTs, so a failing assertion cannot leave it in place for
    // later tests.
    SetMainBoxForTests(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, L"Tips");
    EXPECT_EQ(boxes[0].line1,
              L"An incomplete program was detected, please download and install it again!");
    EXPECT_EQ(boxes[0].okText, L"Download Program");
    EXPECT_EQ(boxes[0].noText, L"");
    EXPECT_EQ(boxes[0].icon, L"");
    ASSERT_EQ(spawner.calls.size(), 1u);
    // rfind with position 0 is a prefix test: the launched argument must start with "http".
    EXPECT_EQ(spawner.calls[0].args.back().rfind("http", 0), 0u);
}

TEST_F(StartUpTest, TheMainWindowStartsOnlyWithItsAdvertisingComponent) {
    InitProgramUi();
    RegisterViewControls(*TestApp());
    EmptyTempFolder();
    std::vector<std::wstring> boxes;
    SetSystemBoxForTests([&](const std::wstring& title, const std::wstring& text) {
        boxes.push_back(title + L"|" + text);
    });
    const struct {
        std::wstring folder;
        bool started;
        const wchar_t* box;
    } cases[] = {
        {TestProgramFolder(), true, nullptr},
        {L"/nonexistent-folder/", false, L"Tips|error:can't load adv,please reinstall"},
        {TestLackingFolder(), false, L"Tips|error:can't get adv function,,please reinstall"},
    };
    // Each case builds a new CMainDlg, and a failed start must leave no window handle and exactly
    // one box naming the failure.
    for (const auto& c : cases) {
        boxes.clear();
        SPartBottom::SetComponentFolderForTests(c.folder);
        CMainDlg main;
        EXPECT_EQ(CreateMainWindow(main), c.started) << WideToUtf8(c.folder);
        EXPECT_EQ(main.GetHwnd() != 0, c.started) << "a failed start leaves no window";
        EXPECT_EQ(boxes, c.box ? std::vector<std::wstring>{c.box} : std::vector<std::wstring>{});
    }
    // Both the folder and the box hook are reset so that later tests start without them.
    SPartBottom::SetComponentFolderForTests(L"");
    SetSystemBoxForTests(nullptr);
}
