/*
 * Tests CheckForUpdates with its outside effects replaced. An INI written per test supplies the
 * versions, the version info and the force flag. A recording spawner stands in for starting
 * processes. A box hook builds each message box, reads its title, single line, OK text and whether
 * No shows, and returns a preset answer. The tests check when the question, the latest-version box
 * or an error box appears, and the exact updater command line, which the real updater then reads
 * back. TearDown undoes each hook and restores the default INI path.
 */
#include "online/ui/update/CheckForUpdates.h"
#include "app/AppUi.h"
#include "foundation/ScratchFolder.h"
#include "foundation/SystemPaths.h"
#include "foundation/TextConvert.h"
#include "kit/program/CDlgStack.h"
#include "online/CSettingsProvider.h"
#include "online/update/RunProgram.h"
#include "platform/ini/ProfileIni.h"
#include "platform/shell/Shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// The update check's Chinese texts through the English tables.
const wchar_t kUpdateQuestion[] = L"A new version is available. Close the program and update now?";
const wchar_t kLatest[] = L"You are using the latest version!";

struct SpawnRecord {
    std::string path;
    std::vector<std::string> args;
};

// Returns 0 for every start, so every spawn counts as a success.
class RecordingSpawner : public IShellSpawner {
public:
    int Spawn(const std::string& path, const std::vector<std::string>& args) override {
        spawned.push_back({path, args});
        return 0;
    }
    std::vector<SpawnRecord> spawned;
};

// What a box showed, read from its window.
struct BoxRecord {
    HWND owner = 0;
    SStringW title, line, ok;
    bool hasNo = false;
};

class CheckForUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        SetShellSpawnerForTests(&m_spawner);
        SetUpdaterFolderForTests(Utf8ToWide(ProgramPath("")));
        // Create builds the window so its children can be read. The line is read only when wnd_tip
        // has exactly one child, and stays empty otherwise.
        SetUpdateBoxAnswerForTests([this](SDlgTipChina& box, HWND owner) {
            box.Create();
            BoxRecord record{owner, box.FindChildByName(L"title_name")->GetWindowText(), L"",
                             box.FindChildByName(L"btn_ok")->GetWindowText(),
                             box.FindChildByName(L"btn_no")->IsVisible()};
            SWindow* area = box.FindChildByName(L"wnd_tip");
            if (area && area->GetChildrenCount() == 1)
                record.line = area->Children()[0]->GetWindowText();
            boxes.push_back(record);
            // The fixture's answer decides how the box was closed; IDOK by default.
            return answer;
        });
    }
    void TearDown() override {
        SetUpdateBoxAnswerForTests(nullptr);
        SetUpdaterFolderForTests(L"");
        SetShellSpawnerForTests(nullptr);
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    // Points the provider at an INI with these versions and settings.
    void Configure(const wchar_t* published, const wchar_t* installed,
                   const wchar_t* versionInfo = L"", const wchar_t* force = L"") {
        std::wstring ini = m_folder.WidePath("settings.ini");
        // A failed ASSERT here returns only from Configure, and the test goes on.
        ASSERT_TRUE(WritePrivateProfileStringW(L"Product", L"PublishedVersion", published, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Product", L"InstalledVersion", installed, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Product", L"VersionInfo", versionInfo, ini));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Config", L"ForceUpdate", force, ini));
        CSettingsProvider::SetIniPathForTests(ini);
    }
    // Joins with single spaces, the same form as ToString, so the whole line can be compared.
    static std::string Joined(const std::vector<std::string>& args) {
        std::string text;
        for (const std::string& arg : args)
            text += (text.empty() ? "" : " ") + arg;
        return text;
    }

    ScratchFolder m_folder;
    RecordingSpawner m_spawner;
    std::vector<BoxRecord> boxes;
    int answer = IDOK;
};

TEST_F(CheckForUpdatesTest, AcceptedUpdateStartsTheUpdaterWithTheExactCommandLine) {
    Configure(L"2.0.2", L"2.0.1", L"2.0.2 音频 notes");
    // A true result means the updater was started.
    ASSERT_TRUE(CheckForUpdates(HWND_DESKTOP, true));
    ASSERT_EQ(boxes.size(), 1u);
    // The question box is owned by the dialog stack's owner window, not by the HWND passed in.
    EXPECT_EQ(boxes[0].owner, CDlgStack::Instance()->GetOwnerWindow());
    EXPECT_EQ(boxes[0].title, L"Tips"); // "提示" through the English tables
    EXPECT_EQ(boxes[0].line, kUpdateQuestion);
    EXPECT_EQ(boxes[0].ok, L"Update");
    EXPECT_TRUE(boxes[0].hasNo);

    ASSERT_EQ(m_spawner.spawned.size(), 1u);
    const SpawnRecord& run = m_spawner.spawned[0];
    EXPECT_EQ(run.path, ProgramPath("VorlekUp"));
    std::wstring exe;
    ASSERT_TRUE(GetExePath(exe));
    // Switches come sorted by key with each value quoted, and ppid is this process's id.
    const std::string expected = "/appfile=\"" + WideToUtf8(exe) + "\" /ppid=\"" +
                                 std::to_string(getpid()) + "\" /urlbasemain=\"" +
                                 WideToUtf8(kUpdateServerAddress) +
                                 "\" /verinfo=\"2.0.2 音频 notes\"";
    EXPECT_EQ(Joined(run.args), expected);
    EXPECT_EQ(std::string(WideToUtf8(kUpdateServerAddress)).rfind("https://", 0), 0u);

    // The real updater reads back what it was given.
    ProgramRun updater = RunProgram(run.path, run.args);
    EXPECT_EQ(updater.exitCode, 0) << updater.err;
    EXPECT_EQ(updater.out, "/appfile=\"" + WideToUtf8(exe) + "\"\n/ppid=\"" +
                               std::to_string(getpid()) + "\"\n/urlbasemain=\"" +
                               WideToUtf8(kUpdateServerAddress) +
                               "\"\n/verinfo=\"2.0.2 音频 notes\"\n");
}

TEST_F(CheckForUpdatesTest, VersionsAreComparedOrdinally) {
    struct Case {
        const wchar_t *published, *installed;
        bool showLatest;
        size_t boxes;
        const wchar_t* line;
        bool started;
    };
    // Versions are compared as text, character by character. "2.0.9" against "2.0.10" differs at
    // the fifth character, '9' above '1', so 2.0.9 counts as newer and an update is offered. The
    // same rule makes "2.0" older than "2.0.1". Equal versions show a box only when asked to.
    const Case cases[] = {
        {L"2.0.1", L"2.0.1", false, 0, L"", false},
        {L"2.0.1", L"2.0.1", true, 1, kLatest, false},
        {L"2.0.10", L"2.0.9", true, 1, kLatest, false},
        {L"2.0.9", L"2.0.10", false, 1, kUpdateQuestion, true},
        {L"2.0.1.1", L"2.0.1", false, 1, kUpdateQuestion, true},
        {L"2.0", L"2.0.1", true, 1, kLatest, false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        m_spawner.spawned.clear();
        Configure(c.published, c.installed);
        // The result is whether the updater was started.
        EXPECT_EQ(CheckForUpdates(HWND_DESKTOP, c.showLatest), c.started) << c.published;
        ASSERT_EQ(boxes.size(), c.boxes) << c.published;
        if (c.boxes) {
            EXPECT_EQ(boxes[0].line, c.line);
        }
        EXPECT_EQ(m_spawner.spawned.size(), c.started ? 1u : 0u);
    }
}

TEST_F(CheckForUpdatesTest, LatestBoxHasOneConfirmButton) {
    Configure(L"2.0.1", L"2.0.1");
    EXPECT_FALSE(CheckForUpdates(HWND_DESKTOP, true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].ok, L"OK");
    EXPECT_FALSE(boxes[0].hasNo);
}

TEST_F(CheckForUpdatesTest, DeclinedUpdateStartsNothing) {
    // When the update is not forced, both Cancel and Close decline it.
    for (int code : {IDCANCEL, IDCLOSE}) {
        answer = code;
        Configure(L"2.0.2", L"2.0.1", L"", L"0");
        EXPECT_FALSE(CheckForUpdates(HWND_DESKTOP, true));
        EXPECT_TRUE(m_spawner.spawned.empty());
    }
}

TEST_F(CheckForUpdatesTest, ForcedUpdateHasOneButtonAndStartsHoweverClosed) {
    // A forced update starts even when the box is closed, and its box has no No button.
    answer = IDCLOSE;
    Configure(L"2.0.2", L"2.0.1", L"", L"1");
    EXPECT_TRUE(CheckForUpdates(HWND_DESKTOP, false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].hasNo);
    EXPECT_EQ(m_spawner.spawned.size(), 1u);

    // Zero, negative, non-numeric and empty flags do not force, so closing the box starts nothing
    // more.
    for (const wchar_t* notForced : {L"0", L"-3", L"abc", L""}) {
        Configure(L"2.0.2", L"2.0.1", L"", notForced);
        EXPECT_FALSE(CheckForUpdates(HWND_DESKTOP, false)) << notForced;
    }
    EXPECT_EQ(m_spawner.spawned.size(), 1u);
}

TEST_F(CheckForUpdatesTest, MissingUpdaterGivesTheErrorNumberInABoxOwnedByTheParent) {
    // With the real spawner and the empty scratch folder as the updater folder, the start fails. A
    // second box gives the error number, is owned by the given parent and has one OK button.
    SetShellSpawnerForTests(nullptr); // the real start: nothing is there to start
    SetUpdaterFolderForTests(m_folder.WidePath());
    Configure(L"2.0.2", L"2.0.1");
    // The box hook only records the owner, so any value serves.
    const HWND parent = 4242;
    EXPECT_FALSE(CheckForUpdates(parent, true));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].owner, parent);
    EXPECT_EQ(boxes[1].line, L"Error: the updater cannot be started (2).");
    EXPECT_EQ(boxes[1].ok, L"OK");
    EXPECT_FALSE(boxes[1].hasNo);
}

TEST_F(CheckForUpdatesTest, VersionInfoThatWouldAddSwitchesIsRefused) {
    // The quote in the version info would add a switch, so the command line is refused. Nothing is
    // spawned, and the error box shows the number 22.
    Configure(L"2.0.2", L"2.0.1", L"x\" /appfile=\"/tmp/evil");
    EXPECT_FALSE(CheckForUpdates(HWND_DESKTOP, true));
    EXPECT_TRUE(m_spawner.spawned.empty());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].line, L"Error: the updater cannot be started (22).");
}
} // namespace
