// The whole road in the real main window: open, select, cut, undo, export and
// a cancelled export, the results checked through FFmpeg's decoder.
#include "MainWindowFixture.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

class MainEndToEndTest : public MainWindowTest {
protected:
    // Decodes an exported file into raw samples; the frames it holds.
    std::uint64_t Decode(const std::string& file, const std::string& pcm) {
        CAudioCodec codec;
        const CMediaInfo info = codec.DecodeToRawPcm(Utf8ToWide(file), Utf8ToWide(pcm), false);
        return info.decoded ? fs::file_size(pcm) / 4 : 0;
    }
    bool Export(const std::string& folder, const wchar_t* format, int quality) {
        return main.SubmitExport(Utf8ToWide(folder), L"song_2", format, quality) && WaitIdle();
    }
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
    ASSERT_TRUE(Export(out, L"flac", 5 * 64));
    ASSERT_TRUE(Export(out, L"mp3", 128));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].line1, L"It has been successfully exported.");
    EXPECT_EQ(boxes[1].line1, L"It has been successfully exported.");
    EXPECT_EQ(Decode(out + "/song_2.flac", data.Path("flac.pcm")), kTestFrames);
    EXPECT_TRUE(ReadAll(data.Path("flac.pcm")) == ReadAll(working)) << "flac is sample-exact";
    const std::uint64_t mp3Frames = Decode(out + "/song_2.mp3", data.Path("mp3.pcm"));
    constexpr std::uint64_t kMp3FrameSamples = 1152;
    EXPECT_LE(mp3Frames > kTestFrames ? mp3Frames - kTestFrames : kTestFrames - mp3Frames,
              kMp3FrameSamples);
}

TEST_F(MainEndToEndTest, AnExportCancelledAtItsFirstProgressLeavesNoFile) {
    ASSERT_TRUE(WriteTestWav(data.Path("long.wav"), std::uint64_t(kTestRate) * 240));
    ASSERT_TRUE(Import(data.Path("long.wav")));
    const std::string out = data.Path("cancelled");
    ASSERT_TRUE(main.SubmitExport(Utf8ToWide(out), L"song_2", L"mp3", 128));
    ASSERT_TRUE(
        SpinUntil([&] { return Find(L"bkgnd_hm")->GetAttribute(L"size") == L"-2,-2"; }, 60000));
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Export failed!");
    EXPECT_EQ(Find(L"bkgnd_hm")->GetAttribute(L"size"), L"0,0");
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "no file, partial or whole";
}
