// Time texts, export names and the openable files of the main window.
#include "app/main/CFileImportHelper.h"
#include "app/main/ExportNames.h"
#include "app/main/MainTime.h"
#include "app/main/SPartBottom.h"
#include "foundation/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// SplitFrames rounds to hundredths once, then splits the result. For example, 440559/44100 is
// 9.98999 s, which shows as 0:09.99, and 5291955/44100 is 119.99898 s, which rounds to 120.00 and
// gives 2:00.00. Also, 264600000 frames is 6000 s, so minutes go past 99.
TEST(MainTime, FieldsRoundOnceToHundredthsThenSplit) {
    struct Case {
        std::uint64_t frames;
        int m, s, h;
    } cases[] = {
        {0, 0, 0, 0},           {12789, 0, 0, 29}, // exactly 0.29 s: no hundredth lost to a cut
        {441000, 0, 10, 0},     {440559, 0, 9, 99},
        {5291955, 2, 0, 0}, // 119.999 s rounds up to two minutes, not 01:60
        {264600000, 100, 0, 0},
    };
    for (const Case& c : cases) {
        const SClockParts t = SplitFrames(c.frames, 44100);
        EXPECT_EQ(t.minutes, c.m) << c.frames;
        EXPECT_EQ(t.seconds, c.s) << c.frames;
        EXPECT_EQ(t.hundredths, c.h) << c.frames;
    }
    // A rate of zero gives zero seconds rather than a division by zero.
    EXPECT_EQ(SplitFrames(1000, 0).seconds, 0);
}

TEST(MainTime, FormatTimeGivesTwoDigitMinutesAndNeverSixtySeconds) {
    EXPECT_EQ(FormatTime(210.01), L"03:30.01");
    EXPECT_EQ(FormatTime(119.999), L"02:00.00");
    EXPECT_EQ(FormatTime(6000), L"100:00.00");
    EXPECT_EQ(FormatTime(1.0 / 44100), L"00:00.00");
}

// A single digit already in the field is shifted left: 5 then 7 gives 57. A field that already
// holds two digits starts over: 45 then 7 gives 7. A two-digit value replaces the field.
TEST(MainTime, ADigitTypedBehindASingleDigitIsShiftedIn) {
    EXPECT_EQ(ComposeTypedField(5, 7), 57);
    EXPECT_EQ(ComposeTypedField(0, 7), 7);
    EXPECT_EQ(ComposeTypedField(45, 7), 7);
    EXPECT_EQ(ComposeTypedField(5, 12), 12);
}

TEST(MainTime, ClockTimesBecomeTheFramesTheFieldsShow) {
    // Two seconds comes out at 88204 frames, four past the exact 88200, and still splits back to
    // the typed time, as the 29 hundredths round trip checks.
    EXPECT_EQ(ClockToFrames(0, 2, 0, 44100), 88204u);
    EXPECT_EQ(ClockToFrames(0, 5, 0, 44100), 220504u);
    EXPECT_EQ(ClockToFrames(0, 75, 0, 44100), ClockToFrames(1, 15, 0, 44100)); // seconds add on
    EXPECT_EQ(SplitFrames(ClockToFrames(0, 0, 29, 44100), 44100).hundredths, 29);
}

TEST(ExportNames, ProposalFormatIdAndPathsThatStayInTheFolder) {
    // The proposal is the file's stem plus "_" and the number. An unknown extension maps to 58
    // here.
    EXPECT_EQ(ProposeExportName(L"/music/song.mp3", 2), L"song_2");
    EXPECT_EQ(ExportFormatId(L"MP3"), 0);
    EXPECT_EQ(ExportFormatId(L"xyz"), 58);
    std::wstring out;
    EXPECT_TRUE(BuildExportPath(L"/out", L"song_2", L"flac", out));
    EXPECT_EQ(out, L"/out/song_2.flac");
    // A folder's trailing slash is not doubled, and ".." inside a name is allowed.
    EXPECT_TRUE(BuildExportPath(L"/out/", L"a..b", L"mp3", out));
    EXPECT_EQ(out, L"/out/a..b.mp3");
    // Empty names, dot names and names with a slash are refused. So are an empty folder and an
    // extension that climbs out.
    for (const wchar_t* name : {L"", L"..", L".", L"../up", L"sub/x"})
        EXPECT_FALSE(BuildExportPath(L"/out", name, L"mp3", out)) << name;
    EXPECT_FALSE(BuildExportPath(L"", L"song", L"mp3", out));
    EXPECT_FALSE(BuildExportPath(L"/out", L"song", L"../mp3", out));
}

TEST(FileImport, OpenFiltersListEveryOpenableExtension) {
    const auto filters = CFileImportHelper::Instance().OpenFilters();
    // One "All Support" entry, then one entry each for five formats.
    ASSERT_EQ(filters.size(), 6u);
    EXPECT_EQ(filters[0].first, L"All Support");
    // Every extension in the combined entry ends in ';', so there are 27 patterns and the last
    // character is ';'. The single FLAC entry has no separator.
    EXPECT_EQ(std::count(filters[0].second.begin(), filters[0].second.end(), L';'), 27);
    EXPECT_EQ(filters[0].second.back(), L';');
    EXPECT_NE(filters[0].second.find(L"*.mp3;"), std::wstring::npos);
    const wchar_t* names[] = {L"MP3", L"WAV", L"WMA", L"AC3", L"FLAC"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(filters[size_t(i) + 1].first, names[i]);
    EXPECT_EQ(filters[5].second, L"*.flac");
}

TEST(FileImport, DropChecksRefuseManyFilesFoldersAndUnknownExtensions) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.Path("folder.mp3"));
    const auto& helper = CFileImportHelper::Instance();
    SStringW reason;
    // A refused drop returns an empty path and names the reason. An accepted one returns its path
    // with an empty reason.
    EXPECT_EQ(helper.CheckDroppedFiles({L"/a.mp3", L"/b.mp3"}, reason), L"");
    EXPECT_EQ(reason, L"Editing multiple files at the same time is not supported");
    EXPECT_EQ(helper.CheckDroppedFiles({dir.WidePath("folder.mp3")}, reason), L"");
    EXPECT_EQ(reason, L"The operation of dragging a folder is not supported");
    // The extension check ignores case.
    EXPECT_EQ(helper.CheckDroppedFiles({L"/music/A.MP3"}, reason), L"/music/A.MP3");
    EXPECT_EQ(reason, L"");
    // Only the file's own extension counts: a folder named like an .mp3 does not make "noext"
    // openable.
    for (const wchar_t* path : {L"/music/noext", L"/music.mp3/noext", L"/x/song.xyz"}) {
        EXPECT_EQ(helper.CheckDroppedFiles({path}, reason), L"");
        EXPECT_EQ(reason, L"Please add a supported file format!!") << path;
    }
    // An empty list gives neither a path nor a reason.
    EXPECT_EQ(helper.CheckDroppedFiles({}, reason), L"");
    EXPECT_EQ(reason, L"");
}

TEST(BottomPart, UpdateShowsOnlyForAPublishedVersionAboveTheInstalledOne) {
    EXPECT_TRUE(SPartBottom::ShowsUpdate(L"202"));
    EXPECT_FALSE(SPartBottom::ShowsUpdate(L"201"));
    // "1999" is not shown as an update, and an empty version never is.
    EXPECT_FALSE(SPartBottom::ShowsUpdate(L"1999"));
    EXPECT_FALSE(SPartBottom::ShowsUpdate(L""));
}
