/*
 * Tests writing, finding and removing autostart entries and writing launcher files, with
 * XDG_CONFIG_HOME pointed at a scratch folder. Each test reads back the exact file text, so the
 * expected strings fix the format. They show how Exec is escaped, and that names or fields with
 * path parts or line breaks are refused before anything is written.
 */
#include "foundation/DesktopEntries.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Autostart entries go below a scratch configuration folder.
class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", m_scratch.Path("config").c_str(), 1); }
    std::string EntryText(const std::string& name) const {
        // The file the autostart functions are expected to write: config/autostart/<name>.desktop
        // below the scratch folder.
        return m_scratch.ReadFile("config/autostart/" + name + ".desktop");
    }
    ScopedEnvironment m_environment{"XDG_CONFIG_HOME"};
    ScratchFolder m_scratch;
};

} // namespace

TEST_F(DesktopEntriesTest, AutorunEntryIsWrittenFoundAndRemoved) {
    EXPECT_FALSE(IsInAutorun(L"TallowmereAudioEditor"));
    ASSERT_TRUE(SetAutorun(true, L"TallowmereAudioEditor", L"/opt/tme/editor --gain 100%"));
    EXPECT_TRUE(IsInAutorun(L"TallowmereAudioEditor"));
    // The percent sign in the command comes out doubled, because the desktop entry format gives %
    // a meaning in Exec.
    EXPECT_EQ(EntryText("TallowmereAudioEditor"),
              "[Desktop Entry]\nType=Application\nName=TallowmereAudioEditor\n"
              "Exec=/opt/tme/editor --gain 100%%\n");
    EXPECT_TRUE(SetAutorun(false, L"TallowmereAudioEditor", L""));
    EXPECT_FALSE(IsInAutorun(L"TallowmereAudioEditor"));
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(SetAutorun(false, L"TallowmereAudioEditor", L""));
}

TEST_F(DesktopEntriesTest, AutorunRefusesNamesAndCommandsThatWouldEscape) {
    EXPECT_FALSE(SetAutorun(true, L"", L"/bin/true"));
    // Empty names and names that climb out of the autostart folder are refused; the last check
    // confirms that no tme.desktop was left either.
    EXPECT_FALSE(SetAutorun(true, L"../evil", L"/bin/true"));
    EXPECT_FALSE(SetAutorun(true, L"..", L"/bin/true"));
    // A newline in the command would add a second Exec line to the entry, so the call is refused.
    EXPECT_FALSE(SetAutorun(true, L"tme", L"/bin/true\nExec=/bin/evil"));
    EXPECT_FALSE(IsInAutorun(L""));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("config/autostart/tme.desktop")));
}

TEST_F(DesktopEntriesTest, ShortcutIsAnExecutableLauncherInANewFolder) {
    const std::wstring link = m_scratch.WidePath("desk/top/Editor.desktop");
    ASSERT_TRUE(CreateShortcut(3, link, L"/opt/my app/a\"b$c\\d", L"--open x", L"Edits audio",
                               L"/opt/tme/icon.png"));
    const std::string folder = m_scratch.Path("desk/top");
    // Name comes from the file name without .desktop, and Path is the launcher's folder, which did
    // not exist before the call.
    EXPECT_EQ(m_scratch.ReadFile("desk/top/Editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nComment=Edits audio\n"
              "Exec=\"/opt/my app/a\\\\\"b\\\\$c\\\\\\\\d\" --open x\nPath=" +
                  folder + "\nIcon=/opt/tme/icon.png\n");
    struct stat info {};
    ASSERT_EQ(stat(m_scratch.Path("desk/top/Editor.desktop").c_str(), &info), 0);
    // The launcher must be executable by its owner.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST_F(DesktopEntriesTest, ShortcutFailsWhenItsFolderCannotBeMade) {
    m_scratch.WriteFile("file", "x");
    // A regular file sits where the folder "file" is needed, so the launcher's folder cannot be
    // made.
    EXPECT_FALSE(CreateShortcut(0, m_scratch.WidePath("file/sub/Editor.desktop"), L"/bin/true", L"",
                                L"", L""));
    // A line break in the comment is refused, and no file is left behind.
    EXPECT_FALSE(CreateShortcut(0, m_scratch.WidePath("Editor.desktop"), L"/bin/true", L"",
                                L"line\nbreak", L""));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("Editor.desktop")));
}
