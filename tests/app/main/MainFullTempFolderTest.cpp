// The main window with its temp folder on a small disk that its working files
// fill: every action says so, keeps the document and its history, leaves no
// working file behind and succeeds once there is room again.
#include "MainClipFixture.h"
#include "engine/actions/ActionFile.h"
#include "foundation/SmallTmpfs.h"

#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class MainFullTempFolderTest : public MainClipCommandsTest {
protected:
    void SetUp() override {
        const std::string temp = data.Path("TallowmereAudioEditor/temp");
        fs::create_directories(temp);
        m_disk.emplace(8 << 20, temp); // the tone's working file is 1.7 MB
        if (!m_disk->Mounted())
            GTEST_SKIP() << CSmallTmpfs::kCannotMount;
        MainClipCommandsTest::SetUp();
    }
    void TearDown() override {
        if (m_disk->Mounted())
            MainClipCommandsTest::TearDown();
    }
    std::string Temp(const std::string& name = "") const { return m_disk->Path() + "/" + name; }
    // Takes all the room but bytes with a file outside the working names.
    void Fill(std::uint64_t bytes = 64 << 10) {
        struct statvfs disk {};
        ASSERT_EQ(statvfs(Temp().c_str(), &disk), 0);
        const std::uint64_t room = std::uint64_t(disk.f_bavail) * disk.f_frsize;
        ASSERT_GT(room, bytes);
        const int fd = open(Temp("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(posix_fallocate(fd, 0, off_t(room - bytes)), 0);
        close(fd);
    }
    void Free() { fs::remove(Temp("filler")); }
    std::set<std::string> TempNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Temp()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::optional<CSmallTmpfs> m_disk;
};

const SStringW kNoRoomToast = L"Processing failed!|" + SStringW(kWorkingNoRoom) + L"|icon_fail";

} // namespace

TEST_F(MainFullTempFolderTest, AnEditThatDoesNotFitChangesNothingAndWorksOnceThereIsRoom) {
    Press(L"btn_copy"); // a clip for paste to use
    const struct {
        const char* name;
        std::function<void()> press;
    } cases[] = {
        {"cut", [&] { Key(Qt::Key_X); }},
        {"trim", [&] { Key(Qt::Key_S); }},
        {"paste", [&] { Key(Qt::Key_V); }},
        {"fade in", [&] { Press(L"btn_fadein"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = main.History().GetCount(), index = main.History().GetIndex();
        const std::wstring working = main.Document()->File().GetPath();
        const Samples before = Working();
        const Samples clip = ReadSamples(ClipPath());
        Fill();
        const auto names = TempNames();
        toasts.clear();
        c.press();
        EXPECT_EQ(toasts, std::vector<SStringW>{kNoRoomToast});
        EXPECT_EQ(main.History().GetCount(), count);
        EXPECT_EQ(main.History().GetIndex(), index);
        EXPECT_EQ(main.Document()->File().GetPath(), working);
        EXPECT_EQ(Working(), before);
        EXPECT_EQ(ReadSamples(ClipPath()), clip) << "the clip is as it was";
        EXPECT_EQ(TempNames(), names) << "no working file is left behind";

        Free();
        toasts.clear();
        Select(kSelStart, kSelEnd);
        c.press();
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(main.History().GetIndex(), index + 1);
        Press(L"btn_undo");
        EXPECT_EQ(Working(), before) << "the history is whole";
        Select(kSelStart, kSelEnd);
    }
}

TEST_F(MainFullTempFolderTest, ACopyThatDoesNotFitKeepsTheClipBefore) {
    Select(100, 199);
    Press(L"btn_copy");
    Select(0, kTestFrames - 1);
    Fill();
    const auto names = TempNames();
    Press(L"btn_copy");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind(L"Copy failed!|", 0), 0u) << WideToUtf8(toasts[0]);
    EXPECT_EQ(ReadSamples(ClipPath()), Frames(original, 100, 200));
    EXPECT_EQ(TempNames(), names);
    Free();
    Press(L"btn_copy");
    EXPECT_EQ(ReadSamples(ClipPath()), original);
}

TEST_F(MainFullTempFolderTest, AnImportThatDoesNotFitKeepsTheDocumentOpen) {
    const std::string big = data.Path("big.wav");
    ASSERT_TRUE(WriteTestWav(big, kTestFrames));
    const std::wstring working = main.Document()->File().GetPath();
    Fill(1 << 20);
    const auto names = TempNames();
    main.ImportFile(Utf8ToWide(big));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find(kWorkingNoRoom), SStringW::npos) << WideToUtf8(toasts[0]);
    EXPECT_EQ(main.Document()->File().GetPath(), working);
    EXPECT_EQ(Working(), original);
    EXPECT_EQ(TempNames(), names);
    Free();
    EXPECT_TRUE(Import(big));
    EXPECT_NE(main.Document()->File().GetPath(), working);
}

TEST_F(MainFullTempFolderTest, ClearEmptiesAFullTempFolder) {
    Press(L"btn_copy");
    Fill(0);
    Click(L"btn_clear");
    EXPECT_TRUE(fs::is_empty(Temp()));
}

TEST_F(MainFullTempFolderTest, AnExportOntoAFullDiskKeepsTheDocumentAndWorksOnceThereIsRoom) {
    Press(L"btn_fadein");
    const Samples faded = Working();
    Fill();
    const auto names = TempNames();
    boxAnswer = IDCLOSE;
    ASSERT_TRUE(main.SubmitExport(Utf8ToWide(Temp()), L"song", L"wav", 128));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Export failed!");
    EXPECT_EQ(TempNames(), names);
    EXPECT_EQ(Working(), faded);
    Free();
    ASSERT_TRUE(main.SubmitExport(Utf8ToWide(Temp()), L"song", L"wav", 128));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].line1, L"It has been successfully exported.");
    Press(L"btn_undo");
    EXPECT_EQ(Working(), original);
}
