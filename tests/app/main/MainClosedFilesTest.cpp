// Add Files and Clear Audio leave nothing of the audio they close in the temp
// folder: not its working file, its peak file or a step's result. After Add
// Files the copied clip stays and pastes into the next file; Clear empties the
// whole folder, the clip included.
#include "MainClipFixture.h"

#include <set>

namespace {

class MainClosedFilesTest : public MainClipCommandsTest {
protected:
    void SetUp() override {
        MainClipCommandsTest::SetUp();
        SetFileDialogsForTests(&dialogs);
        ASSERT_TRUE(WriteTestWav(data.Path("next.wav"), kTestRate));
        dialogs.path = data.WidePath("next.wav");
    }
    void TearDown() override {
        SetFileDialogsForTests(nullptr);
        MainClipCommandsTest::TearDown();
    }
    // Cut, then undo it: the history holds the imported file and the cut's
    // result, each with its peak file, and the cut wrote the clip.
    void CutAndUndo() {
        Press(L"btn_cut");
        WaitForPeaks();
        std::set<std::string> files = Shown();
        Press(L"btn_undo");
        WaitForPeaks();
        files.merge(Shown());
        files.merge(Clip());
        ASSERT_EQ(files.size(), 6u);
        for (const std::string& name : files)
            ASSERT_TRUE(TempFiles().count(name)) << name;
    }
    void WaitForPeaks() {
        ASSERT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
    }
    // The shown document's working and peak file.
    std::set<std::string> Shown() {
        const fs::path working = WideToUtf8(main.Document()->File().GetPath());
        return {working.filename().string(), working.filename().string() + ".block"};
    }
    void ExpectTheClipPastes() {
        Select(0, 0);
        Press(L"btn_paste");
        EXPECT_EQ(FileFrames(), kTestRate - 1 + kSelFrames); // in place of frame 0
    }
    static std::set<std::string> Clip() { return {"copy.pcm", "copy.pcm.fmt"}; }
    std::set<std::string> TempFiles() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(WideToUtf8(GetTempDir())))
            names.insert(entry.path().filename().string());
        return names;
    }

    ChosenFile dialogs;
};

} // namespace

TEST_F(MainClosedFilesTest, AddFilesKeepsOnlyTheNewFilesAndTheClip) {
    CutAndUndo();
    Click(L"btn_addFile");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(main.Document()->File().GetFrames(), std::uint64_t(kTestRate));
    WaitForPeaks();
    std::set<std::string> expected = Shown();
    expected.merge(Clip());
    EXPECT_EQ(TempFiles(), expected);
    ExpectTheClipPastes();
}

TEST_F(MainClosedFilesTest, ClearWithAJobRunningEmptiesTheTempFolderOnceItHasStopped) {
    CutAndUndo();
    const fs::path temp = WideToUtf8(GetTempDir());
    std::ofstream(temp / "error.txt") << "the interpreter's log";
    fs::create_directory(temp / "keep");
    std::ofstream(temp / "keep" / "inside.txt") << "a subfolder stays, as at start-up";
    HoldThePool(); // its result comes once the clear has stopped it
    Click(L"btn_clear");
    EXPECT_EQ(TempFiles(), std::set<std::string>{"keep"});
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(TempFiles(), std::set<std::string>{"keep"});
    EXPECT_TRUE(fs::exists(temp / "keep" / "inside.txt"));

    ASSERT_TRUE(Import(data.Path("next.wav")));
    Select(0, 0);
    toasts.clear();
    Key(Qt::Key_V);
    EXPECT_EQ(toasts, std::vector<SStringW>{L"There are currently no copied audio clips||icon_tip"});
    EXPECT_EQ(main.History().GetCount(), 0);
}
