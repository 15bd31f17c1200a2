/*
 * Exports three seconds of raw stereo PCM to an MP3 with an artist tag and an upper-case,
 * non-ASCII TITLE tag. It then checks what CMediaInfo derives from the path alone: names, a folder
 * ending in "/", the byte size and a .pcm working path. It checks that CheckDecoded clears pending
 * only when the working file exists, and what Probe reads back. A missing file reports size -1 and
 * a failing Probe.
 */
#include "CodecTestUtil.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

TEST(MediaInfo, DescribesAndProbesAFile) {
    CTempDir dir;
    WriteRaw(dir / "w.pcm", TestSamples(44100 * 3, 2));
    CMediaInfo working;
    working.SetFormat(44100, 16, 2, 44100 * 3);
    working.tags = {{L"artist", L"Ann"}, {L"TITLE", L"Über"}};
    CAudioCodec codec;
    ASSERT_EQ(codec.ExportRawPcm(working, dir / "w.pcm", dir / "song.MP3", 128), 1);

    CMediaInfo info(dir / "song.MP3");
    EXPECT_EQ(info.formatId, 0);
    EXPECT_EQ(info.fileName, L"song.MP3");
    EXPECT_EQ(info.secondName, L"song.MP3");
    EXPECT_EQ(info.folder, dir.Path().wstring() + L"/");
    EXPECT_EQ(info.fileSize, int64_t(std::filesystem::file_size(dir.Path() / "song.MP3")));
    EXPECT_TRUE(info.workingPath.ends_with(L".pcm"));
    info.pending = true;
    EXPECT_FALSE(info.CheckDecoded());
    EXPECT_TRUE(info.pending);
    // On the copy the working path names the raw file that exists, so CheckDecoded succeeds and
    // clears pending, while on the original it fails and leaves pending set.
    CMediaInfo found = info;
    found.workingPath = dir / "w.pcm";
    EXPECT_TRUE(found.CheckDecoded());
    EXPECT_FALSE(found.pending);

    ASSERT_TRUE(info.Probe());
    EXPECT_TRUE(info.probed);
    EXPECT_EQ(info.GetArtist(), L"Ann");
    EXPECT_EQ(info.GetTitle(), L"Über");
    EXPECT_EQ(info.GetAlbum(), L"");
    EXPECT_EQ(info.duration, 3);
    EXPECT_TRUE(info.sizeText.ends_with(L" KB")) << WideToUtf8(info.sizeText);

    CMediaInfo missing(dir / "none.wav");
    EXPECT_EQ(missing.fileSize, -1);
    EXPECT_FALSE(missing.Probe());
}
