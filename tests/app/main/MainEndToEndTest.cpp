// The whole road in the real main window: open, select, cut, undo, export
// through the export dialog and a cancelled export, the results checked
// through FFmpeg's decoder.
#include "MainWindowFixture.h"
#include "app/SDlgProgress.h"
#include "app/SaveDialogActions.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "online/CSettingsProvider.h"
#include "platform/RecordingShellSpawner.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace save = SaveDialog;

namespace {
// Items of the dialog's format and quality lists.
constexpr int kMp3 = 0;
constexpr int kFlac = 3;
constexpr int k128Kbps = 1;
constexpr int kLevel8 = 7;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int RegularFilesIn(const std::string& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}
} // namespace

class MainEndToEndTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The export dialog remembers its folder in this run's program data.
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    // Decodes an exported file into raw samples; the frames it holds.
    std::uint64_t Decode(const std::string& file, const std::string& pcm) {
        CAudioCodec codec;
        const CMediaInfo info = codec.DecodeToRawPcm(Utf8ToWide(file), Utf8ToWide(pcm), false);
        return info.decoded ? fs::file_size(pcm) / 4 : 0;
    }
    // Clicks Export and does the actions in the export dialog; the name it proposed.
    SStringW Export(const std::vector<save::Action>& actions) {
        return save::Answer([&] { Click(L"btn_save"); }, actions);
    }
    save::Action Pick(const std::string& folder) { return save::Pick(Utf8ToWide(folder), picker); }

    AnsweringPicker picker;
    RecordingShellSpawner shell; // "Go to the output folder" starts nothing
};

TEST_F(MainEndToEndTest, OpenSelectCutUndoAndExport) {
    ASSERT_TRUE(ImportTestFile());
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01");
    QApplication::sendEvent(main.Widget(), &ctrlA);
    ASSERT_EQ(main.Document()->GetSelEnd(), std::int64_t(kTestFrames));
    Type(L"edit_time_selet_start_sencond", L"2");
    Type(L"edit_time_selet_end_sencond", L"5");
    ASSERT_EQ(main.Document()->GetSelStart(), 88204);
    ASSERT_EQ(main.Document()->GetSelEnd(), 220504);

    Click(L"btn_cut");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.Document()->File().GetFrames(), 308699u);
    EXPECT_EQ(Text(L"all_time"), L"00:07.00");
    Click(L"btn_undo");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.Document()->File().GetFrames(), kTestFrames);
    const std::string working = WideToUtf8(main.Document()->File().GetPath());

    const std::string out = data.Path("out");
    const std::string folder = out + "/TallowmereAudioEditor";
    EXPECT_EQ(Export({save::Type(L"cut-undone"), Pick(out), save::Choose(L"type_cb", kFlac),
                      save::Choose(L"quality_cb", kLevel8), save::Click(L"btn_ok")}),
              L"song_2");
    ASSERT_TRUE(WaitIdle());
    // The second export keeps the folder the dialog remembered.
    EXPECT_EQ(Export({save::Type(L"cut-undone"), save::Choose(L"type_cb", kMp3),
                      save::Choose(L"quality_cb", k128Kbps), save::Click(L"btn_ok")}),
              L"song_3");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(picker.starts.size(), 1u);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].line1, L"It has been successfully exported.");
    EXPECT_EQ(boxes[1].line1, L"It has been successfully exported.");
    ASSERT_FALSE(shell.calls.empty()) << "the box's button goes to the output folder";
    const std::vector<std::string>& shown = shell.calls.back().args;
    EXPECT_NE(
        std::find(shown.begin(), shown.end(), "array:string:file://" + folder + "/cut-undone.mp3"),
        shown.end());
    EXPECT_EQ(Decode(folder + "/cut-undone.flac", data.Path("flac.pcm")), kTestFrames);
    EXPECT_TRUE(ReadAll(data.Path("flac.pcm")) == ReadAll(working)) << "flac is sample-exact";
    const std::uint64_t mp3Frames = Decode(folder + "/cut-undone.mp3", data.Path("mp3.pcm"));
    constexpr std::uint64_t kMp3FrameSamples = 1152;
    EXPECT_LE(mp3Frames > kTestFrames ? mp3Frames - kTestFrames : kTestFrames - mp3Frames,
              kMp3FrameSamples);
    // 128 kbps for 10 s is 160,000 bytes; the dialog's first bit rate would give half.
    const auto mp3Bytes = fs::file_size(folder + "/cut-undone.mp3");
    EXPECT_GT(mp3Bytes, 150000u);
    EXPECT_LT(mp3Bytes, 175000u);
}

TEST_F(MainEndToEndTest, AnExportCancelledAtItsFirstProgressLeavesNoFile) {
    ASSERT_TRUE(WriteTestWav(data.Path("long.wav"), std::uint64_t(kTestRate) * 240));
    ASSERT_TRUE(Import(data.Path("long.wav")));
    const std::string out = data.Path("cancelled");
    ASSERT_EQ(Export({Pick(out), save::Choose(L"type_cb", kMp3),
                      save::Choose(L"quality_cb", k128Kbps), save::Click(L"btn_ok")}),
              L"long_2");
    ASSERT_TRUE(
        SpinUntil([&] { return Find(L"bkgnd_hm")->GetAttribute(L"size") == L"-2,-2"; }, 60000));
    main.GetProgressWindow()->FindChildByName(L"btn_cancel")->FireCommand();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Export failed!");
    EXPECT_EQ(Find(L"bkgnd_hm")->GetAttribute(L"size"), L"0,0");
    EXPECT_EQ(RegularFilesIn(out), 0) << "no file, partial or whole";
}
