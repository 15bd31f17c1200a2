/*
 * Tests the format catalog and the encoder capability queries. The catalog part fixes the row
 * count and checks lookup by extension, by id and by file path, including options and labels, and
 * checks the openable and exportable lists. The encoder part checks sample rates, channel counts,
 * hardware video encoders, frame-rate snapping, orientation matching and sample sizes for
 * libavutil sample formats. AppendFile is checked by the bytes it adds to an open file.
 */
#include "engine/codec/CAudioFormat.h"
#include "CodecTestUtil.h"
#include "engine/codec/EncoderCaps.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>

TEST(FormatCatalog, RowsAndLookups) {
    const auto& catalog = GetFormatCatalog();
    ASSERT_EQ(catalog.size(), 48u);
    // The catalog is one shared object, so every call returns the same address.
    EXPECT_EQ(&catalog, &GetFormatCatalog());

    // Lookup ignores case, since "MP3" finds the mp3 row, but it takes a bare extension: ".mp3"
    // finds nothing.
    CAudioFormat mp3 = FindFormatByExtension(L"MP3");
    EXPECT_EQ(mp3.formatId, 0);
    EXPECT_EQ(mp3.GetOptionCount(), 18);
    EXPECT_EQ(mp3.options[11].label, L"128kbps");
    EXPECT_EQ(FindFormatByExtension(L".mp3").formatId, kNoFormatId);

    // Both an empty extension and "ncm" give a row that neither opens nor exports.
    CAudioFormat empty = FindFormatByExtension(L"");
    EXPECT_EQ(empty.formatId, 57);
    EXPECT_EQ(empty.canOpen + empty.canExport, 0);

    CAudioFormat ncm = FindFormatByExtension(L"ncm");
    EXPECT_EQ(ncm.formatId, 37);
    EXPECT_EQ(ncm.canOpen + ncm.canExport, 0);
    EXPECT_TRUE(ncm.options.empty());

    // "xmm4a" finds the row labelled M4A, so a row's label need not match the extension that found
    // it.
    EXPECT_EQ(FindFormatByExtension(L"xmm4a").label, L"M4A");
    EXPECT_EQ(FindFormatById(8).extension, L"ac3");
    EXPECT_EQ(FindFormatById(21).formatId, kNoFormatId);

    CAudioFormat amr = FindFormatById(9);
    EXPECT_EQ(amr.options[2].label, L"5.90kbps");
    EXPECT_EQ(amr.options[7].label, L"12.20kbps");
    // GetOptionValues gives the options' numbers in their listed order.
    EXPECT_EQ(FindFormatById(3).GetOptionValues(), (std::vector<double>{2, 4, 6, 8, 12}));
    EXPECT_EQ(FindFormatById(2).options[4].label, L"5");
    EXPECT_EQ(FindFormatById(1).options[0].label, L"无可设置选项");
}

TEST(FormatCatalog, OpenableAndExportableLists) {
    auto map = BuildOpenableFormatMap();
    ASSERT_EQ(map.size(), 27u);
    // The first and last keys, "3gpp" and "wv", fix the map's sort order.
    EXPECT_EQ(map.begin()->first, L"3gpp");
    EXPECT_EQ(map.rbegin()->first, L"wv");
    for (const wchar_t* absent : {L"3gp", L"ncm", L"mp4", L"mkv"})
        EXPECT_EQ(map.count(absent), 0u) << absent;

    auto exportable = GetExportableFormats();
    ASSERT_EQ(exportable.size(), 10u);
    // Ten exportable rows, from mp3 first to wma last.
    EXPECT_EQ(exportable.front().extension, L"mp3");
    EXPECT_EQ(exportable.back().extension, L"wma");
}

TEST(FormatCatalog, FormatIdFromExtension) {
    // The id comes from the text after the file name's last dot, with case ignored: a trailing
    // space, no extension, or a dot only in a folder name all give kNoFormatId.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"/music/Song.MP3", 0},        {L"/a/b.3gp", 21},       {L"/a/b.3gpp", kNoFormatId},
        {L"/a/clip.mp4", 32},           {L"noext", kNoFormatId}, {L"/a/b.mp3 ", kNoFormatId},
        {L"/my.dir/file", kNoFormatId}, {L"x.m4r", 6},           {L"x.wma", 10}};
    for (auto [path, id] : cases)
        EXPECT_EQ(FormatIdFromExtension(path), id) << path;
}

TEST(EncoderCaps, RatesAndChannels) {
    EXPECT_EQ(GetEncoderSampleRates("ac3"), (std::vector<int>{32000, 44100, 48000}));
    EXPECT_TRUE(GetEncoderSampleRates("no_such_encoder").empty());
    EXPECT_TRUE(GetEncoderChannelCounts("no_such_encoder").empty());
    // flac lists no rates of its own, so it gets the default list of 8; unknown encoders give
    // empty lists.
    EXPECT_EQ(GetEncoderSampleRates("flac").size(), 8u); // lists none: the default list
    EXPECT_EQ(GetEncoderChannelCounts("libmp3lame"), (std::vector<int>{1, 2}));
    auto ac3 = GetEncoderChannelCounts("ac3");
    EXPECT_EQ(ac3.front(), 1);
    EXPECT_EQ(ac3.back(), 6);
    EXPECT_EQ(GetHardwareVideoEncoders(27).size(), 3u);
    EXPECT_TRUE(GetHardwareVideoEncoders(1).empty());
}

TEST(EncoderCaps, VideoSideQueries) {
    // MPEG-1 video lists the standard rates only: 29 fps is nearest to 30000/1001.
    EXPECT_EQ(GetNearestFrameRate("mpeg1video", {29, 1}), (SFrameRate{30000, 1001}));
    // A rate above every listed one snaps to the highest, 60/1.
    EXPECT_EQ(GetNearestFrameRate("mpeg1video", {1000, 1}), (SFrameRate{60, 1}));
    // An encoder with no rate list, or one that is unknown, returns the requested rate unchanged.
    EXPECT_EQ(GetNearestFrameRate("pcm_s16le", {29, 1}), (SFrameRate{29, 1}));
    EXPECT_EQ(GetNearestFrameRate("no_such_encoder", {25, 1}), (SFrameRate{25, 1}));

    // The size takes the reference's orientation: 1920x1080 against a portrait 720x1280 becomes
    // 1080x1920, while a square size, or a square reference, leaves it unchanged.
    const struct {
        SFrameSize size, reference, expect;
    } sizes[] = {{{1920, 1080}, {720, 1280}, {1080, 1920}},
                 {{1920, 1080}, {1280, 720}, {1920, 1080}},
                 {{720, 1280}, {1920, 1080}, {1280, 720}},
                 {{640, 640}, {720, 1280}, {640, 640}},
                 {{1920, 1080}, {500, 500}, {1920, 1080}}};
    for (const auto& c : sizes)
        EXPECT_EQ(MatchOrientation(c.size, c.reference), c.expect) << c.size.width;

    EXPECT_EQ(GetSampleFormatBytes(AV_SAMPLE_FMT_S16), 2);
    EXPECT_EQ(GetSampleFormatBytes(AV_SAMPLE_FMT_FLTP), 4);
    EXPECT_EQ(GetSampleFormatBytes(AV_SAMPLE_FMT_U8), 1);
    // Values outside the sample-format range, -1 and AV_SAMPLE_FMT_NB, give 0 bytes.
    EXPECT_EQ(GetSampleFormatBytes(-1), 0);
    EXPECT_EQ(GetSampleFormatBytes(AV_SAMPLE_FMT_NB), 0);
}

TEST(EncoderCaps, AppendFile) {
    CTempDir temp;
    const std::filesystem::path& dir = temp.Path();
    auto src = dir / "src.bin";
    std::ofstream(src) << "hello";
    auto dst = dir / "dst.bin";
    FILE* out = fopen(dst.c_str(), "wb");
    ASSERT_TRUE(out);
    EXPECT_TRUE(AppendFile(out, src.wstring()));
    EXPECT_TRUE(AppendFile(out, src.wstring()));
    // A missing source or a null FILE* fails without writing, so the file ends at the 10 bytes of
    // the two "hello" appends.
    EXPECT_FALSE(AppendFile(out, (dir / "missing").wstring()));
    EXPECT_FALSE(AppendFile(nullptr, src.wstring()));
    fclose(out);
    EXPECT_EQ(std::filesystem::file_size(dst), 10u);
}
