// Exports and Add Files whose paths lead into the temp folder through links:
// the working files stay whole and the open audio is as it was.
#include "MainClipFixture.h"

namespace {

class MainLinksIntoTempFolderTest : public MainClipCommandsTest {
protected:
    void SetUp() override {
        MainClipCommandsTest::SetUp();
        fs::create_directories(data.Path("out"));
        boxAnswer = IDCLOSE; // the box after an export: no file manager
    }
    std::string WorkingPath() { return WideToUtf8(main.Document()->File().GetPath()); }
    // Exports the open audio as a wav and waits for it; true when it says done.
    bool Export(const std::string& folder, const std::wstring& name) {
        boxes.clear();
        return main.SubmitExport(Utf8ToWide(folder), name, L"wav", 128) && WaitIdle() &&
               boxes.size() == 1 && boxes[0].line1 == L"It has been successfully exported.";
    }
};

} // namespace

TEST_F(MainLinksIntoTempFolderTest, AnExportOntoALinkToTheWorkingFileReplacesOnlyTheLink) {
    Press(L"btn_fadein"); // a step to undo afterwards
    const Samples faded = Working();
    fs::create_symlink(WorkingPath(), data.Path("out/song.wav"));
    ASSERT_TRUE(Export(data.Path("out"), L"song"));
    EXPECT_FALSE(fs::is_symlink(data.Path("out/song.wav")));
    EXPECT_GT(fs::file_size(data.Path("out/song.wav")), faded.size() * 2);
    EXPECT_EQ(Working(), faded);
    Press(L"btn_undo");
    EXPECT_EQ(Working(), original);
}

TEST_F(MainLinksIntoTempFolderTest, AFileExportedIntoTheTempFolderIsAddedAndKept) {
    const std::string temp = WideToUtf8(GetTempDir());
    fs::create_directory_symlink(temp, data.Path("out/temp"));
    ASSERT_TRUE(Export(data.Path("out/temp"), L"song"));
    EXPECT_EQ(Working(), original);
    ChosenFile dialogs;
    dialogs.path = Utf8ToWide(temp + "song.wav");
    SetFileDialogsForTests(&dialogs);
    Click(L"btn_addFile");
    ASSERT_TRUE(WaitIdle());
    SetFileDialogsForTests(nullptr);
    EXPECT_EQ(Working(), original);
    EXPECT_NE(WorkingPath(), temp + "song.wav");
    EXPECT_TRUE(fs::exists(temp + "song.wav"));
}
