/*
 * Tests how the program finds its folders from the XDG variables, a user-dirs.dirs file and HOME,
 * how it splits paths and picks unique output names, and how it creates and empties folders.
 * Before each environment test the fixture clears the XDG variables and points HOME at a scratch
 * folder, and its ScopedEnvironment member puts the real values back afterwards. Lookups are
 * checked not to create the folders they report by testing that the scratch paths are still absent
 * at the end. The name and folder tests each work inside their own ScratchFolder, which is removed
 * with everything in it when the test ends.
 */
#include "foundation/ProgramFolders.h"
#include "MountsBelow.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "foundation/CSysSpecialFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Points the XDG variables and HOME at a scratch folder and puts them back after.
class ProgramFoldersTest : public ::testing::Test {
protected:
    // The XDG variables SetUp clears; HOME is left out because SetUp sets it instead. Every name
    // here must also be given to m_environment, or a variable cleared here would not be put back
    // for later tests.
    static constexpr const char* kVariables[] = {
        "XDG_DATA_HOME",   "XDG_CONFIG_HOME",   "XDG_MUSIC_DIR",    "XDG_DOWNLOAD_DIR",
        "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"};

    // Members are built before SetUp runs, so m_environment has already saved the real values when
    // they are cleared here. Clearing them keeps the developer's own session settings from
    // steering the lookups.
    void SetUp() override {
        for (const char* name : kVariables)
            unsetenv(name);
        // HOME points at a "home" path inside the scratch folder that is never created; the table
        // test checks it is still absent at the end.
        setenv("HOME", m_scratch.Path("home").c_str(), 1);
    }

    // Members are destroyed in reverse order: the scratch folder goes first, then the saved
    // variables are restored.
    ScopedEnvironment m_environment{"HOME",
                                    "XDG_DATA_HOME",
                                    "XDG_CONFIG_HOME",
                                    "XDG_MUSIC_DIR",
                                    "XDG_DOWNLOAD_DIR",
                                    "XDG_DESKTOP_DIR",
                                    "XDG_DOCUMENTS_DIR",
                                    "XDG_PICTURES_DIR",
                                    "XDG_VIDEOS_DIR"};
    ScratchFolder m_scratch;
};

// An absolute XDG_DATA_HOME becomes the common app data folder. The special-folder form ends in
// '/', GetCommonAppDataFolder has no trailing '/', and the program folder, config.ini and temp
// folder are built below it.
TEST_F(ProgramFoldersTest, ProgramFoldersComeFromXdgAndAreNotCreated) {
    setenv("XDG_DATA_HOME", m_scratch.Path("data").c_str(), 1);
    setenv("XDG_MUSIC_DIR", m_scratch.Path("music").c_str(), 1);
    std::wstring data = m_scratch.WidePath("data");
    EXPECT_EQ(CSysSpecialFolder::GetPath(CSIDL_COMMON_APPDATA), data + L"/");
    EXPECT_EQ(GetCommonAppDataFolder(), data);
    EXPECT_EQ(GetProgramDataFolder(), data + L"/TallowmereAudioEditor/");
    EXPECT_EQ(GetConfigIniPath(), data + L"/TallowmereAudioEditor/config.ini");
    // Even InitTempFolder only records the temp path: the last check shows nothing under data was
    // made.
    InitTempFolder();
    EXPECT_EQ(GetTempDir(), data + L"/TallowmereAudioEditor/temp/");
    EXPECT_EQ(GetCommonMusicFolder(), m_scratch.WidePath("music"));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("data")));
}

// Without usable XDG values, each folder falls back first to user-dirs.dirs and then to fixed
// names below HOME.
TEST_F(ProgramFoldersTest, FoldersFallBackToUserDirsAndHome) {
    std::wstring home = m_scratch.WidePath("home");
    // Relative values do not count; the defaults below HOME apply.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    // Because the relative XDG_DATA_HOME is ignored, common app data is HOME/.local/share/.
    EXPECT_EQ(CSysSpecialFolder::GetPath(CSIDL_COMMON_APPDATA), home + L"/.local/share/");
    // No user-dirs.dirs exists yet, so music is HOME/Music.
    EXPECT_EQ(GetCommonMusicFolder(), home + L"/Music");
    EXPECT_EQ(CSysSpecialFolder::GetPath(CSIDL_PROFILE), home + L"/");

    // XDG_CONFIG_HOME is unset, so user-dirs.dirs is looked for in HOME/.config.
    std::filesystem::create_directories(m_scratch.Path("home/.config"));
    // The comment line must be skipped, "$HOME" must be expanded, and an absolute value is used as
    // written.
    m_scratch.WriteFile("home/.config/user-dirs.dirs",
                        "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                        "XDG_DOWNLOAD_DIR=\"/srv/in\"\n");
    // Music was HOME/Music before the file was written, so each lookup reads the file again rather
    // than keeping the earlier answer.
    EXPECT_EQ(GetCommonMusicFolder(), home + L"/Tunes");
    EXPECT_EQ(CSysSpecialFolder::GetDownloadsFolder(), L"/srv/in");

    // With HOME unset the base is empty, so the program folder name sits directly under '/'.
    unsetenv("HOME");
    EXPECT_EQ(GetProgramDataFolder(), L"/TallowmereAudioEditor/");
}

// Each special-folder id either maps to its XDG, user-dirs or fixed system path, or is unknown, in
// which case FindPath fails and both forms give an empty string.
TEST_F(ProgramFoldersTest, EverySpecialFolderHasItsXdgOrSystemCounterpart) {
    setenv("XDG_DATA_HOME", m_scratch.Path("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_scratch.Path("config").c_str(), 1);
    // Because XDG_CONFIG_HOME is set, the user-dirs.dirs read is the one in that folder, not in
    // HOME/.config.
    std::filesystem::create_directories(m_scratch.Path("config"));
    m_scratch.WriteFile("config/user-dirs.dirs",
                        "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    // These expected paths end in '/', matching the special-folder forms.
    const std::wstring home = m_scratch.WidePath("home/");
    const std::wstring data = m_scratch.WidePath("data/");
    const std::wstring config = m_scratch.WidePath("config/");
    // Desktop and documents come from the file. Music, pictures, videos and downloads are not
    // listed there, so they fall back to names below HOME. Local and common app data both give the
    // data home. Programs, startup and recent are built below data or config, a few ids get fixed
    // system folders, and favorites and -1 have no counterpart.
    const std::pair<int, std::wstring> cases[] = {
        {CSIDL_APPDATA, config},
        {CSIDL_COMMON_APPDATA, data},
        {CSIDL_LOCAL_APPDATA, data},
        {CSIDL_PROFILE, home},
        {CSIDL_DESKTOP, home + L"Desk/"},
        {CSIDL_DESKTOPDIRECTORY, home + L"Desk/"},
        {CSIDL_COMMON_DESKTOPDIRECTORY, home + L"Desk/"},
        {CSIDL_PERSONAL, L"/srv/docs/"},
        {CSIDL_MYMUSIC, home + L"Music/"},
        {CSIDL_COMMON_MUSIC, home + L"Music/"},
        {CSIDL_MYPICTURES, home + L"Pictures/"},
        {CSIDL_MYVIDEO, home + L"Videos/"},
        {CSIDL_DOWNLOADS, home + L"Downloads/"},
        {CSIDL_PROGRAMS, data + L"applications/"},
        {CSIDL_STARTUP, config + L"autostart/"},
        {CSIDL_RECENT, data + L"RecentDocuments/"},
        {CSIDL_COMMON_PROGRAMS, L"/usr/share/applications/"},
        {CSIDL_FONTS, L"/usr/share/fonts/"},
        {CSIDL_PROGRAM_FILES, L"/opt/"},
        {CSIDL_WINDOWS, L"/usr/"},
        {CSIDL_FAVORITES, L""},
        {-1, L""},
    };
    for (const auto& [folder, expected] : cases) {
        SCOPED_TRACE(folder);
        // Preset to "stale" so a FindPath that fails is seen to clear its output rather than leave
        // it untouched.
        std::wstring found = L"stale";
        EXPECT_EQ(CSysSpecialFolder::FindPath(folder, found), !expected.empty());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(CSysSpecialFolder::GetPath(folder), expected);
    }
    // None of the lookups created HOME, even for folders built below it.
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path("home")));
}

// NewTempName and NextTempName each return a decimal number from a counter of their own. The test
// reads the current values rather than assuming a start, because other tests in the process may
// already have drawn names. For example, if the first calls give 5 and 9, the next calls give "6",
// then "10", then "7": a NextTempName call between them does not advance the NewTempName counter.
TEST(NewTempName, EachFormCountsUpByOneOnItsOwnCounter) {
    int first = std::stoi(NewTempName());
    int firstOwn = std::stoi(NextTempName());
    EXPECT_EQ(NewTempName(), std::to_wstring(first + 1));
    EXPECT_EQ(NextTempName(), std::to_wstring(firstOwn + 1));
    EXPECT_EQ(NewTempName(), std::to_wstring(first + 2));
}

TEST(FileNameParts, SplitOnTheLastSeparatorAndDot) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* title;
        const wchar_t* ext;
    };
    // Rows show the split: "/music/song.x.mp3" breaks at the last '/' and the last '.', giving
    // title "song.x". A path with no '/' gets an empty folder and an empty title but keeps its
    // extension. A dot inside the folder part is not an extension. A trailing dot gives an empty
    // extension and a title without the dot.
    const Case cases[] = {
        {L"/music/song.x.mp3", L"/music/", L"song.x", L"mp3"},
        {L"song.mp3", L"", L"", L"mp3"},
        {L"/music/", L"/music/", L"", L""},
        {L"/my.dir/file", L"/my.dir/", L"file", L""},
        {L"/a.b/c.d", L"/a.b/", L"c", L"d"},
        {L"music\\song.mp3", L"", L"", L"mp3"}, // a backslash is part of a name
        {L"/music/a.b\\c", L"/music/", L"a", L"b\\c"},
        {L"", L"", L"", L""},
        {L"/music/noext", L"/music/", L"noext", L""},
        {L"/music/trailing.", L"/music/", L"trailing", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(GetDirectoryPart(c.path), c.folder);
        EXPECT_EQ(GetFileNameNoExt(c.path), c.title);
        EXPECT_EQ(GetFileExtension(c.path), c.ext);
    }
}

// Each returned name exists afterwards as an empty file, so the next identical request sees it
// taken and moves on to the next form.
TEST(MakeUniqueOutputName, FreeNameFirstThenNumberedAndEachCreatedEmpty) {
    ScratchFolder scratch;
    std::wstring dir = scratch.WidePath();
    struct Case {
        const wchar_t* path;
        bool addConvert;
        const wchar_t* expected;
    };
    // Each row runs after the rows above it, whose results now exist.
    const Case cases[] = {
        {L"a.mp3", true, L"a.mp3"},
        {L"a.mp3", true, L"a_convert.mp3"},
        {L"a.mp3", true, L"a_convert(0).mp3"},
        {L"a.mp3", true, L"a_convert(1).mp3"},
        {L"a.mp3", false, L"a(0).mp3"},
        {L"b", false, L"b"},
        {L"b", false, L"b(0)"},
    };
    // With addConvert the order is the free name, then "_convert" before the extension, then
    // "_convert(0)", "(1)" and so on. Without it, numbering goes straight to "(0)" after the stem,
    // as in "a(0).mp3". A name without an extension is numbered at its end, as in "b(0)".
    for (const auto& c : cases) {
        SStringW name = MakeUniqueOutputName(dir + c.path, c.addConvert);
        EXPECT_EQ(name, dir + c.expected);
        EXPECT_EQ(GetFileLength(name), 0u);
    }
}

// The same sequence as MakeUniqueOutputName, except that numbers are appended bare:
// "a_convert0.mp3" rather than "a_convert(0).mp3".
TEST(MakeUniqueOutputPath, NumbersWithoutParentheses) {
    ScratchFolder scratch;
    std::wstring dir = scratch.WidePath();
    for (const wchar_t* expected :
         {L"a.mp3", L"a_convert.mp3", L"a_convert0.mp3", L"a_convert1.mp3"})
        EXPECT_EQ(MakeUniqueOutputPath(dir + L"a.mp3", true), dir + expected);
    // a.mp3 already exists from the loop, so without addConvert the first numbered name "a0.mp3"
    // is returned and created empty.
    EXPECT_EQ(MakeUniqueOutputPath(dir + L"a.mp3", false), dir + L"a0.mp3");
    EXPECT_EQ(GetFileLength(dir + L"a0.mp3"), 0u);
}

// Two threads ask for names from the same base at once. Choosing a free name and creating it must
// not be split by the other thread.
TEST(MakeUniqueOutputName, TwoThreadsNeverGetTheSameName) {
    ScratchFolder scratch;
    SStringW path = scratch.WidePath("out.m4a");
    constexpr int kEach = 40;
    std::vector<SStringW> names[2];
    auto work = [&](std::vector<SStringW>& out) {
        for (int i = 0; i < kEach; ++i)
            out.push_back(MakeUniqueOutputName(path, true));
    };
    std::thread first(work, std::ref(names[0]));
    std::thread second(work, std::ref(names[1]));
    first.join();
    second.join();
    std::set<SStringW> all(names[0].begin(), names[0].end());
    all.insert(names[1].begin(), names[1].end());
    // If both threads could find the same name free before either created it, the set would hold
    // fewer than 80 names.
    EXPECT_EQ(all.size(), 2u * kEach);
    for (const auto& name : all)
        EXPECT_EQ(GetFileLength(name), 0u);
}

// DeleteFolderFiles removes only entries directly in the folder that are not folders, a symlink
// included, and leaves subfolders and their contents alone.
TEST(FolderUpkeep, DeleteFolderFilesKeepsSubfoldersAndLinkTargets) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path("temp/sub"));
    for (const char* name : {"temp/0.pcm", "temp/copy.pcm", "temp/sub/kept.pcm", "outside.txt"})
        scratch.WriteFile(name, "x");
    std::filesystem::create_symlink(scratch.Path("outside.txt"), scratch.Path("temp/link"));
    EXPECT_TRUE(DeleteFolderFiles(scratch.WidePath("temp/")));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("temp/0.pcm")));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("temp/copy.pcm")));
    // is_symlink is used because exists would follow the link to outside.txt, which must survive.
    EXPECT_FALSE(std::filesystem::is_symlink(scratch.Path("temp/link")));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path("temp/sub/kept.pcm")));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path("outside.txt")));
    // A folder that does not exist counts as already emptied.
    EXPECT_TRUE(DeleteFolderFiles(scratch.WidePath("missing/")));
}

// CreateFolderTree reports success as a bool and accepts a tree that already exists.
// CreateDirectoryChain returns 0 on success and tolerates a doubled trailing '/'. It returns -1
// when a file stands where a folder should be, and 22 for a null path.
TEST(FolderUpkeep, CreateFolderTreeMakesEveryLevelAndStopsAtAFile) {
    ScratchFolder scratch;
    EXPECT_TRUE(CreateFolderTree(scratch.WidePath("a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("a/b/c")));
    EXPECT_TRUE(CreateFolderTree(scratch.WidePath("a/b/c")));
    EXPECT_EQ(CreateDirectoryChain(scratch.WidePath("x/y//").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("x/y")));

    scratch.WriteFile("file", "x");
    EXPECT_FALSE(CreateFolderTree(scratch.WidePath("file/sub/")));
    EXPECT_EQ(CreateDirectoryChain(scratch.WidePath("file/sub").c_str()), -1);
    EXPECT_EQ(CreateDirectoryChain(nullptr), 22);
}

// CreateFolderOfPath makes every folder above the last path part and never the last part itself.
// For "file" that parent is the scratch folder, which already exists, so the result is 0. A file
// in the way gives -1, and so does a null path, unlike CreateDirectoryChain's 22.
TEST(FolderUpkeep, CreateFolderOfPathMakesTheFoldersButNotTheFile) {
    ScratchFolder scratch;
    EXPECT_EQ(CreateFolderOfPath(scratch.WidePath("a/b/song.mp3").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("a/b")));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("a/b/song.mp3")));
    scratch.WriteFile("file", "x");
    EXPECT_EQ(CreateFolderOfPath(scratch.WidePath("file").c_str()), 0);
    EXPECT_EQ(CreateFolderOfPath(scratch.WidePath("file/sub/song.mp3").c_str()), -1);
    EXPECT_EQ(CreateFolderOfPath(nullptr), -1);
}

// temp/ holds files, a nested folder, a link to a folder outside and a link to
// a file outside; what the links point at must survive.
class DeleteFolderTest : public ::testing::Test {
protected:
    // Builds temp/0.pcm, temp/sub/1.pcm and temp/sub/deeper/2.pcm. It adds temp/sub/folder-link
    // pointing at outside/, which holds keep.pcm, and temp/file-link pointing at outside.txt.
    void SetUp() override {
        std::filesystem::create_directories(m_scratch.Path("temp/sub/deeper"));
        std::filesystem::create_directories(m_scratch.Path("outside"));
        for (const char* name : {"temp/0.pcm", "temp/sub/1.pcm", "temp/sub/deeper/2.pcm",
                                 "outside/keep.pcm", "outside.txt"})
            m_scratch.WriteFile(name, "x");
        std::filesystem::create_directory_symlink(m_scratch.Path("outside"),
                                                  m_scratch.Path("temp/sub/folder-link"));
        std::filesystem::create_symlink(m_scratch.Path("outside.txt"),
                                        m_scratch.Path("temp/file-link"));
    }
    void ExpectOutsideKept() const {
        EXPECT_TRUE(std::filesystem::exists(m_scratch.Path("outside/keep.pcm")));
        EXPECT_TRUE(std::filesystem::exists(m_scratch.Path("outside.txt")));
    }
    // symlink_status judges a link by itself, so a removed link reads as gone even though its
    // target still exists.
    bool Exists(const char* name) const {
        return std::filesystem::exists(std::filesystem::symlink_status(m_scratch.Path(name)));
    }
    ScratchFolder m_scratch;
};

// Without subfolder removal, DeleteFolderContents removes files and links at every depth. The
// folder link is removed as a link and never entered, but the folders themselves stay,
// temp/sub/deeper included.
TEST_F(DeleteFolderTest, ContentsGoFolderByFolderAndLinksAreNeverFollowed) {
    EXPECT_TRUE(DeleteFolderContents(m_scratch.WidePath("temp").c_str(), false));
    ExpectOutsideKept();
    for (const char* gone : {"temp/0.pcm", "temp/file-link", "temp/sub/1.pcm",
                             "temp/sub/folder-link", "temp/sub/deeper/2.pcm"})
        EXPECT_FALSE(Exists(gone)) << gone;
    EXPECT_TRUE(Exists("temp/sub/deeper"));
    // DeleteFolder without subfolder removal fails here because subfolders are left, and temp/sub
    // is still present.
    EXPECT_FALSE(DeleteFolder(m_scratch.WidePath("temp").c_str(), false));
    EXPECT_TRUE(Exists("temp/sub"));
}

// With subfolder removal the whole tree goes, a trailing '/' on the path is accepted, and link
// targets outside survive.
TEST_F(DeleteFolderTest, DeleteFolderWithSubfoldersRemovesAllButWhatLinksPointAt) {
    EXPECT_TRUE(DeleteFolder(m_scratch.WidePath("temp/").c_str(), true));
    EXPECT_FALSE(Exists("temp"));
    ExpectOutsideKept();
    // Deleting a folder that no longer exists fails, while emptying a null path counts as success.
    EXPECT_FALSE(DeleteFolder(m_scratch.WidePath("temp").c_str(), true));
    EXPECT_TRUE(DeleteFolderContents(nullptr, true));
}

// Emptying a folder with mounts below it in either mode, or deleting it,
// leaves the mounts and what they hold.
TEST(FolderUpkeep, EmptyingNeverEntersAMountBelowTheFolder) {
    // The test skips when no mount can be made below temp.
    ScratchFolder scratch;
    const CMountsBelow mounts(scratch, "temp");
    if (!mounts.Mounted())
        GTEST_SKIP() << CMountsBelow::kCannotMount;
    std::filesystem::create_directories(scratch.Path("temp/sub"));
    // Both modes run in turn on the same folder, and the two own.pcm files are written afresh on
    // each pass.
    for (const bool removeSubfolders : {false, true}) {
        SCOPED_TRACE(removeSubfolders ? "subfolders removed" : "subfolders kept");
        scratch.WriteFile("temp/own.pcm", "own");
        scratch.WriteFile("temp/sub/own.pcm", "own");
        EXPECT_TRUE(DeleteFolderContents(scratch.WidePath("temp").c_str(), removeSubfolders));
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("temp/own.pcm")));
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("temp/sub/own.pcm")));
        // temp/sub stays only when subfolders are kept.
        EXPECT_EQ(std::filesystem::exists(scratch.Path("temp/sub")), !removeSubfolders);
        EXPECT_EQ(scratch.ReadFile("temp/disk/mounted.txt"), "mounted");
        EXPECT_EQ(scratch.ReadFile("temp/bound/kept.txt"), "kept");
    }
    // Deleting the folder fails, yet the mounted file and elsewhere/kept.txt are both still
    // readable.
    EXPECT_FALSE(DeleteFolder(scratch.WidePath("temp").c_str(), true));
    EXPECT_EQ(scratch.ReadFile("temp/disk/mounted.txt"), "mounted");
    EXPECT_EQ(scratch.ReadFile("elsewhere/kept.txt"), "kept");
}

// GetFileLength gives UINT64_MAX for a missing path or a folder, while GetFileSizeByFind gives 0
// for both. 5ull << 30 is 5368709120 bytes, more than 32 bits can hold, so a length cut to 32 bits
// would not match.
TEST(GetFileLength, MissingIsAllOnesAndLargeIsFull) {
    ScratchFolder scratch;
    EXPECT_EQ(GetFileLength(scratch.WidePath("missing")), UINT64_MAX);
    EXPECT_EQ(GetFileLength(scratch.WidePath()), UINT64_MAX);
    const std::uint64_t large = 5ull << 30; // sparse, takes no room
    scratch.WriteFile("large", "");
    // truncate grows the empty file to the large length without writing data.
    ASSERT_EQ(truncate(scratch.Path("large").c_str(), static_cast<off_t>(large)), 0);
    EXPECT_EQ(GetFileLength(scratch.WidePath("large")), large);
    EXPECT_EQ(GetFileSizeByFind(scratch.WidePath("large")), large);
    EXPECT_EQ(GetFileSizeByFind(scratch.WidePath("missing")), 0u);
    EXPECT_EQ(GetFileSizeByFind(scratch.WidePath()), 0u);
}

} // namespace
