// The main window's structure, messages, drops, results and edit guard.
#include "MainWindowFixture.h"
#include "app/FileDialogs.h"
#include "app/SaveDialogActions.h"
#include "engine/actions/CStateMessage.h"
#include "foundation/ITask.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "kit/MeasureText.h"
#include "online/CSettingsProvider.h"
#include "platform/RecordingShellSpawner.h"
#include "view/CSliderBarEx.h"
#include "view/CTrackNotifier.h"
#include "view/SCtrlTrack.h"

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <latch>

namespace fs = std::filesystem;
namespace save = SaveDialog;

namespace {
// A heap record handed to the window through the LPARAM of UM_TASK_RESULT; the tests do not delete
// it afterwards.
CStateMessage* Record(int status) {
    auto* record = new CStateMessage;
    record->status = status;
    record->path = L"/out/song_2.mp3";
    return record;
}
} // namespace

TEST_F(MainWindowTest, StartsOnTheStartPageWithNothingToSaveOrStop) {
    EXPECT_EQ(main.FindChildByName2<STabCtrl>(L"tab_main")->GetCurSel(), 0);
    for (const wchar_t* name : {L"btn_save", L"btn_clear", L"btn_stop"})
        EXPECT_TRUE(Find(name)->IsDisabled()) << name;
    // All six time fields start at "00" with no audio open.
    EXPECT_EQ(TimeFields(), std::vector<SStringW>(6, L"00"));
    EXPECT_EQ(Text(L"play_endtime"), L"/00:00.00");
    EXPECT_EQ(Text(L"sele_time"), L"00:00.00");
    EXPECT_EQ(main.FindChildByName2<CSliderBarEx>(L"play_slider")->GetValue(), 0);
    EXPECT_EQ(main.GetWindowTitle(), L"Tallowmere Audio Editor");
    EXPECT_EQ(Text(L"version"), L"Version: v2.0.1");
}

TEST_F(MainWindowTest, FileNameLabelAndFileButtonsAreSetDirectly) {
    main.SetFileName(L"song.wav");
    EXPECT_EQ(Text(L"file_name"), L"song.wav");
    EXPECT_EQ(Find(L"file_name")->GetToolTipText(), L"song.wav");
    main.EnableFileButtons(true);
    EXPECT_FALSE(Find(L"btn_save")->IsDisabled());
    EXPECT_FALSE(Find(L"btn_clear")->IsDisabled());
    main.EnableFileButtons(false);
    EXPECT_TRUE(Find(L"btn_save")->IsDisabled());
}

TEST_F(MainWindowTest, TrackNoticesRefreshTheFieldsOrReachTheTrack) {
    ASSERT_TRUE(ImportTestFile());
    SCtrlTrack* track = main.FindChildByName2<SCtrlTrack>(L"audiotrack");
    // The arguments are frames 132300 and 44100; the fields below read 00:01.00 to 00:03.00, so
    // the lower frame becomes the start.
    main.Document()->SetSelection(kTestRate * 3, kTestRate);
    main.SendMessage(UM_TRACK_NOTIFY, 1, 0); // no control: ignored
    EXPECT_EQ(TimeFields()[1], L"00");
    // With the track as lParam and wParam 1, the six fields are refreshed from the document's
    // selection.
    main.SendMessage(UM_TRACK_NOTIFY, 1, reinterpret_cast<LPARAM>(track));
    EXPECT_EQ(TimeFields(), (std::vector<SStringW>{L"00", L"01", L"00", L"00", L"03", L"00"}));
    // wParam 0 goes to the track instead, which gives its scroll range a positive maximum.
    main.SendMessage(UM_TRACK_NOTIFY, 0, reinterpret_cast<LPARAM>(track));
    EXPECT_GT(track->GetScroll().max, 0);
}

// The shipped layout, not a test layout, gives the track its look: ruler
// labels in #BBBBBF at 10 px and the bar in the "_skin.scrollbar" skin.
TEST_F(MainWindowTest, TheTrackTakesItsRulerLookAndBarSkinFromTheShippedLayout) {
    // Checked before any import, so the look comes from the layout alone.
    SCtrlTrack* track = main.FindChildByName2<SCtrlTrack>(L"audiotrack");
    ASSERT_NE(track, nullptr);
    // At scale 100 the 10 px font size is unscaled.
    ASSERT_EQ(track->GetScale(), 100);
    EXPECT_EQ(ToQColor(track->GetTextColor()), QColor(0xBB, 0xBB, 0xBF));
    EXPECT_EQ(track->GetFont().pixelSize(), 10);
    EXPECT_EQ(track->GetAttribute(L"clipClient"), L"1");

    ASSERT_TRUE(ImportTestFile());
    // Zooms in at most eight times until the scroll bar shows; the assertion below fails if it
    // never does.
    for (int step = 0; step < 8 && !track->GetScroll().shown; ++step)
        track->Zoom(1);
    ASSERT_TRUE(track->GetScroll().shown);
    // The image matches the root window's size so the track's own coordinates land inside it.
    const QRect whole = main.GetRoot()->GetWindowRect();
    QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    track->Draw(p);
    p.end();
    // The skin's thumb colour, not the kit's plain grey (200, 200, 205).
    EXPECT_EQ(image.pixelColor(track->GetThumbRect().center()), QColor(0xC9, 0xCC, 0xD3));
}

TEST_F(MainWindowTest, CloseAsksOnlyWhileAudioIsOpenAndEmptiesTheTempFolder) {
    ASSERT_TRUE(ImportTestFile());
    data.WriteFile("TallowmereAudioEditor/temp/stray.pcm", "x");
    // Cancel first: one box is shown, the window keeps its handle and the temp folder keeps its
    // file.
    boxAnswer = IDCANCEL;
    main.SendMessage(WM_CLOSE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"An audio is being edited, do you want to close it?");
    EXPECT_NE(main.GetHwnd(), 0u);
    EXPECT_TRUE(fs::exists(data.Path("TallowmereAudioEditor/temp/stray.pcm")));
    // OK on the second close destroys the window and empties the temp folder.
    boxAnswer = IDOK;
    main.SendMessage(WM_CLOSE);
    EXPECT_EQ(main.GetHwnd(), 0u);
    EXPECT_FALSE(fs::exists(data.Path("TallowmereAudioEditor/temp/stray.pcm")));
}

TEST_F(MainWindowTest, CloseOnTheStartPageAsksNothing) {
    // No audio is open, so closing shows no box at all.
    main.SendMessage(WM_CLOSE);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main.GetHwnd(), 0u);
}

TEST_F(MainWindowTest, SizeChangesSwapTheMaximiseAndRestoreButtons) {
    main.SendMessage(WM_SIZE, SIZE_MAXIMIZED);
    EXPECT_TRUE(Find(L"btn_restore")->IsVisible());
    EXPECT_FALSE(Find(L"btn_max")->IsVisible());
    // Minimising leaves the restore button as the maximise step left it.
    main.SendMessage(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_TRUE(Find(L"btn_restore")->IsVisible());
    main.SendMessage(WM_SIZE, SIZE_RESTORED);
    EXPECT_FALSE(Find(L"btn_restore")->IsVisible());
    EXPECT_TRUE(Find(L"btn_max")->IsVisible());
}

TEST_F(MainWindowTest, DropsAreTakenOnlyOnTheStartPagesDropArea) {
    SWindow* area = Find(L"imgcanvas_target1");
    // The drop area keeps the ID 65539 given by the layout.
    EXPECT_EQ(area->GetID(), 65539);
    // Only the start page's add button has a drop target; the track and the bottom part have none.
    EXPECT_NE(main.DropDispatcher().TargetFor(Find(L"btn_addFile1")), nullptr);
    EXPECT_EQ(main.DropDispatcher().TargetFor(Find(L"audiotrack")), nullptr);
    EXPECT_EQ(main.DropDispatcher().TargetFor(Find(L"part_bottom")), nullptr);

    // Two files give one toast and a path with no extension gives another; neither starts an
    // import.
    main.OnFileDropped({L"/a.mp3", L"/b.mp3"});
    main.OnFileDropped({L"/x/noext"});
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0], L"Editing multiple files at the same time is not supported||icon_tip");
    EXPECT_EQ(toasts[1], L"Please add a supported file format!!||icon_tip");
    // An upper-case extension is accepted: one second of audio (44100 frames) is imported and the
    // page switches to tab 1.
    ASSERT_TRUE(WriteTestWav(data.Path("A.WAV"), kTestRate));
    main.OnFileDropped({data.WidePath("A.WAV")});
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.Document()->File().GetFrames(), std::uint64_t(kTestRate));
    EXPECT_EQ(main.FindChildByName2<STabCtrl>(L"tab_main")->GetCurSel(), 1);
}

TEST_F(MainWindowTest, ImportResultsInstallReportOrStaySilent) {
    // Status -99999 reports nothing, status -1 gives the read-failure toast, and the page stays at
    // 0 in both cases.
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_DECODE, reinterpret_cast<LPARAM>(Record(-99999)));
    EXPECT_TRUE(toasts.empty());
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_DECODE, reinterpret_cast<LPARAM>(Record(-1)));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], L"Failed to read the file, please contact customer service if you need "
                         L"help||icon_tip");
    EXPECT_EQ(main.FindChildByName2<STabCtrl>(L"tab_main")->GetCurSel(), 0);
    ASSERT_TRUE(ImportTestFile());
    EXPECT_EQ(Text(L"all_time"), L"00:10.00");
    // After a good import, the history's current path follows the document's working file.
    EXPECT_EQ(main.History().GetCurrentPath(), main.Document()->File().GetPath());
}

TEST_F(MainWindowTest, ExportResultsShowSuccessOrFailure) {
    // Status 0 shows the success box and -2 the failure box, each through the box hook.
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE, reinterpret_cast<LPARAM>(Record(0)));
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE, reinterpret_cast<LPARAM>(Record(-2)));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].line1, L"It has been successfully exported.");
    EXPECT_EQ(boxes[0].icon, L"icon_success");
    EXPECT_EQ(boxes[0].okText, L"Go to the output folder");
    EXPECT_EQ(boxes[1].line1, L"Export failed!");
    EXPECT_EQ(boxes[1].icon, L"icon_fail");
}

TEST_F(MainWindowTest, EditsWithoutAResultSayWhyUnlessCancelledOrACapture) {
    ASSERT_TRUE(ImportTestFile());
    main.Document()->SetSelection(0, 1000);
    // A cut of a working file that has gone fails without a result.
    const std::wstring working = main.Document()->File().GetPath();
    // Deletes the working file from under the document, so the cut has nothing to read.
    fs::remove(WideToUtf8(working));
    main.OnCut();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], L"Processing failed!|The working file of the audio is missing.|icon_fail");
    // The failed cut leaves the document on the same working file.
    EXPECT_EQ(main.Document()->File().GetPath(), working);
    // The same end after the user cancelled: nothing to say.
    main.OnProgressCancel();
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_EDIT, 0);
    EXPECT_EQ(toasts.size(), 1u);

    // A noise-profile result adds no toast either; its record goes in through the LPARAM.
    auto* profile = new NoiseProfileResult;
    profile->settings.CopyFrom(NoiseReductionSettings());
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_NOISE_PROFILE, reinterpret_cast<LPARAM>(profile));
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(MainWindowTest, TheGuardIsSilentWhileBusyAndWarnsOfPlaybackAndSpace) {
    ASSERT_TRUE(ImportTestFile());
    // BlockingTask ignores Stop, so only release ends it; waiting on started makes sure it is
    // running before the guard is asked.
    auto task = std::make_shared<BlockingTask>();
    main.History().AddTask(L"blocker", task);
    task->started.wait();
    // While the pool is busy the guard refuses without any toast.
    EXPECT_FALSE(main.CheckBeforeEdit());
    EXPECT_TRUE(toasts.empty());
    // Released before WaitIdle, which would otherwise spin until its limit.
    task->release.count_down();
    ASSERT_TRUE(WaitIdle());

    // Playing and paused together: the guard stops the player (state 0) and lets the edit go on
    // without a toast.
    main.Player().AddState(PLAYER_PLAYING | PLAYER_PAUSED); // paused: stopped, and on
    EXPECT_TRUE(main.CheckBeforeEdit());
    EXPECT_EQ(main.Player().GetState(), 0);
    EXPECT_TRUE(toasts.empty());
    // Playing alone: refused, with the playback toast.
    main.Player().AddState(PLAYER_PLAYING);
    EXPECT_FALSE(main.CheckBeforeEdit());
    main.Player().SetState(0);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], L"Please stop the audio playback and try it again!||icon_tip");
    toasts.clear();

    // 0.99 GiB is refused and 1.0 GiB passes, so 1 GiB itself is enough.
    freeGiB = 0.99;
    EXPECT_FALSE(main.CheckBeforeEdit());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], L"Tips|There is not enough free space on the current disk to continue the "
                         L"operation!|icon_tip");
    freeGiB = 1.0;
    EXPECT_TRUE(main.CheckBeforeEdit());
}

TEST_F(MainWindowTest, SelectAllAndTypedTimesStayInsideTheFile) {
    ASSERT_TRUE(ImportTestFile());
    // Select all covers frames 0 to 441000, 00:10.00 in the fields.
    Click(L"all_select");
    EXPECT_EQ(main.Document()->GetSelEnd(), std::int64_t(kTestFrames));
    EXPECT_EQ(TimeFields(), (std::vector<SStringW>{L"00", L"00", L"00", L"00", L"10", L"00"}));
    EXPECT_EQ(Text(L"sele_time"), L"00:10.00");

    // A minute of 9 would put the end past the 10 s file, so the end stays at the file's end.
    Type(L"edit_time_selet_end_minute", L"9"); // 09:10.00 on a 10 s file
    EXPECT_EQ(main.Document()->GetSelEnd(), std::int64_t(kTestFrames));
    // The field held the two digits "10", so the typed 5 replaces them as "05" instead of shifting
    // in.
    Type(L"edit_time_selet_end_sencond", L"5"); // "10" then 5: not shifted in
    EXPECT_EQ(TimeFields()[4], L"05");
    // The end is now 5 s, so a start of 7 s is clamped to the end.
    Type(L"edit_time_selet_start_sencond", L"7"); // start past the end
    EXPECT_EQ(main.Document()->GetSelStart(), main.Document()->GetSelEnd());
}

TEST_F(MainWindowTest, TypedDigitsShiftInBehindASingleDigit) {
    // 70 s of audio, so seconds up to 59 are inside the file.
    ASSERT_TRUE(WriteTestWav(data.Path("long.wav"), std::uint64_t(kTestRate) * 70) &&
                Import(data.Path("long.wav")));
    Click(L"all_select");
    // "00" plus a typed 5 gives "05"; "05" has a single digit, so a typed 7 shifts in to give
    // "57".
    Type(L"edit_time_selet_start_sencond", L"5"); // 00 then 5
    EXPECT_EQ(TimeFields()[1], L"05");
    Type(L"edit_time_selet_start_sencond", L"7"); // 05 then 7
    EXPECT_EQ(TimeFields()[1], L"57");
    // Two typed digits stand as "45"; the next single 7 then replaces them as "07".
    Type(L"edit_time_selet_start_sencond", L"45"); // two digits stand as typed
    Type(L"edit_time_selet_start_sencond", L"7");
    EXPECT_EQ(TimeFields()[1], L"07");
}

// Minutes of 100 and more are written into the two-character minute fields
// whole: three digits fit at each scale, and a longer text shows its start. A
// minute typed there is two digits still.
TEST_F(MainWindowTest, MinutesPastAHundredShowWholeWhileTypedOnesStayTwoDigits) {
    // At 10 frames a second, 1010 minutes is 606000 frames and each frame is a tenth of a second,
    // so the hundredths field only shows multiples of 10.
    constexpr int kRate = 10; // 1010 minutes of audio in a small file
    ASSERT_TRUE(WriteToneWav(data.Path("long.wav"), std::uint64_t(kRate) * 60 * 1010, kRate, 1) &&
                Import(data.Path("long.wav")));
    struct Case {
        std::int64_t s, e;
        std::vector<SStringW> shown;
    };
    // Worked through: 59999 frames is 5999.9 s, so 99:59.90; 60000 is 100:00.00; 60623 is 6062.3
    // s, so 101:02.30; 605999 is 1009:59.90.
    const Case cases[] = {
        {59999, 60000, {L"99", L"59", L"90", L"100", L"00", L"00"}},
        {60623, 74999, {L"101", L"02", L"30", L"124", L"59", L"90"}},
        {74999, 605999, {L"124", L"59", L"90", L"1009", L"59", L"90"}},
    };
    const wchar_t* const minuteFields[] = {L"edit_time_selet_start_minute",
                                           L"edit_time_selet_end_minute"};
    // Each scale is applied and laid out before the fields are measured.
    for (const int scale : {100, 150}) {
        main.SetScale(scale);
        main.UpdateLayout();
        for (const wchar_t* name : minuteFields) {
            auto* edit = main.FindChildByName2<SEdit>(name);
            // Every digit written three times must fit in the edit's text room.
            for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
                EXPECT_LE(MeasureText(SStringW(3, digit), false, edit).width(), edit->TextRoom())
                    << scale << " % cuts three digits " << char(digit);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << scale << " % to " << WideToUtf8(c.shown[3]));
            std::vector<int> unscrolled; // where the first digit of a text that fits stands
            for (const wchar_t* name : minuteFields) {
                auto* edit = main.FindChildByName2<SEdit>(name);
                // With the text "0", the x where the first digit stands is recorded; after the
                // longer minutes are written it must be the same, so the text is not scrolled.
                edit->SetWindowText(L"0");
                unscrolled.push_back(TextStartX(edit->LineEdit()));
            }
            main.Document()->SetSelection(c.s, c.e);
            // A nonzero lParam with wParam 1 has the fields refreshed from the selection just set.
            main.SendMessage(UM_TRACK_NOTIFY, 1, 1);
            EXPECT_EQ(TimeFields(), c.shown);
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ(TextStartX(main.FindChildByName2<SEdit>(minuteFields[i])->LineEdit()),
                          unscrolled[i])
                    << "the first digit shows";
        }
    }
    // Written while it has the focus, a field has all its text selected.
    main.ShowWindow(true);
    auto* endMinutes = main.FindChildByName2<SEdit>(minuteFields[1]);
    endMinutes->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return endMinutes->IsFocused(); }));
    main.SendMessage(UM_TRACK_NOTIFY, 1, 1);
    int from = -1, to = -1;
    endMinutes->GetSel(from, to);
    // The last case left "1009" in the end minutes, so all four characters, 0 to 4, are selected.
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, 4));

    // Only "12" of the typed "123" is kept; with the seconds and tenths left from the last case
    // the start is (12·60 + 59)·10 + 9 = 7799 frames, and the end stays 605999.
    Type(L"edit_time_selet_start_minute", L"123");
    EXPECT_EQ(TimeFields()[0], L"12");
    EXPECT_EQ(main.Document()->GetSelStart(), (12 * 60 + 59) * kRate + 9);
    EXPECT_EQ(main.Document()->GetSelEnd(), 605999);
}

TEST_F(MainWindowTest, SpinButtonsMoveByAHundredthWithinTheFile) {
    ASSERT_TRUE(ImportTestFile());
    // 440559 / 44100 is just under 9.99 s, shown as 00:09.99; one step up reaches 00:10.00.
    main.Document()->SetSelection(440559, std::int64_t(kTestFrames)); // 00:09.99 .. 00:10.00
    Click(L"btn_start_time_up");
    EXPECT_EQ(TimeFields()[1], L"10");
    EXPECT_EQ(TimeFields()[2], L"00");
    // Another step up is clamped to the file's end, 441000, and so is the end's step up.
    Click(L"btn_start_time_up");
    EXPECT_EQ(main.Document()->GetSelStart(), std::int64_t(kTestFrames));
    Click(L"btn_end_time_up");
    EXPECT_EQ(main.Document()->GetSelEnd(), std::int64_t(kTestFrames));
    // 12348 frames is exactly 0.28 s at 44100 Hz; a step up gives 0.29 s, exactly 12789 frames.
    main.Document()->SetSelection(12348, std::int64_t(kTestFrames)); // 00:00.28
    Click(L"btn_start_time_up");
    EXPECT_EQ(main.Document()->GetSelStart(), 12789); // exactly 0.29 s
    EXPECT_EQ(TimeFields()[2], L"29");
    main.Document()->SetSelection(0, 12789);
    // The start is already 0, so stepping down keeps it there and the end's hundredths stay "29".
    Click(L"btn_start_time_down");
    EXPECT_EQ(main.Document()->GetSelStart(), 0);
    EXPECT_EQ(TimeFields()[5], L"29");
}

TEST_F(MainWindowTest, TheSuccessBoxOpensTheOutputFolderOnlyFromItsButton) {
    // Records shell launches instead of making them.
    RecordingShellSpawner spawner;
    fs::create_directories(data.Path("out"));
    auto* done = Record(0);
    done->path = data.WidePath("out/song_2.mp3");
    // IDCLOSE on a success box launches nothing; only IDOK on the second box, whose folder exists,
    // makes a launch.
    boxAnswer = IDCLOSE;
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE, reinterpret_cast<LPARAM>(Record(0)));
    EXPECT_TRUE(spawner.calls.empty());
    boxAnswer = IDOK;
    main.SendMessage(UM_TASK_RESULT, TASK_RESULT_ENCODE, reinterpret_cast<LPARAM>(done));
    ASSERT_FALSE(spawner.calls.empty());
}

TEST_F(MainWindowTest, AddFilesAsksBeforeAndAfterTheDialogAndResetsOnlyOnTheLastOk) {
    // A fake dialog that keeps the filters and the many flag it was given and returns answer.
    struct Dialogs : IFileDialogs {
        std::vector<std::wstring> OpenFiles(const Filters& filters, bool many) override {
            seen = filters;
            multiple = many;
            return answer;
        }
        std::wstring PickFolder(const std::wstring&) override { return {}; }
        std::vector<std::wstring> answer;
        Filters seen;
        bool multiple = true;
    } dialogs;
    SetFileDialogsForTests(&dialogs);
    // Nothing open: straight to the dialog; cancelled, nothing happens.
    Click(L"btn_addFile1");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dialogs.multiple);
    ASSERT_EQ(dialogs.seen.size(), 6u);
    ASSERT_TRUE(ImportTestFile());
    main.Document()->SetSelection(0, 1000);
    // One cut puts one entry in the history, so a reset would have something to lose.
    main.OnCut();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(main.History().GetCount(), 1);

    // Asked, then the dialog is cancelled: the edit stays.
    Click(L"btn_addFile");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(main.History().GetCount(), 1);
    // Asked twice, the second answered Cancel: still nothing lost.
    ASSERT_TRUE(WriteTestWav(data.Path("next.wav"), kTestRate));
    dialogs.answer = {data.WidePath("next.wav")};
    int asked = 0;
    // The second box is answered Cancel, so the file chosen in the dialog is not opened and the
    // edit stays.
    SetMainBoxForTests([&](const SMainBox& box) {
        boxes.push_back(box);
        return ++asked == 2 ? IDCANCEL : IDOK;
    });
    Click(L"btn_addFile");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(main.History().GetCount(), 1);
    // Both answered OK: reset, then the chosen file comes in.
    boxAnswer = IDOK;
    SetMainBoxForTests([&](const SMainBox& box) {
        boxes.push_back(box);
        return IDOK;
    });
    // Both boxes answered OK: the history is reset to 0 entries and next.wav's 44100 frames come
    // in.
    Click(L"btn_addFile");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(boxes.back().line1, L"Do you want to close the current audio and open a new file?");
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_EQ(main.Document()->File().GetFrames(), std::uint64_t(kTestRate));
    SetFileDialogsForTests(nullptr);
}

TEST_F(MainWindowTest, ExportNamesCountUpOnlyForFinishedDialogs) {
    ASSERT_TRUE(ImportTestFile("song.wav"));
    // The name proposed after the import is song_1.
    EXPECT_EQ(main.ProposeExportName(), L"song_1");
    // A cancelled export dialog takes its number back.
    EXPECT_EQ(save::Answer([&] { Click(L"btn_save"); }, {save::Click(L"btn_cancel")}), L"song_2");
    EXPECT_EQ(main.GetExportCounter(), 1);
    // Unlike the edit guard, which accepts a paused player, the save button gives the playback
    // toast while playing and paused.
    main.Player().AddState(PLAYER_PLAYING | PLAYER_PAUSED);
    Click(L"btn_save");
    main.Player().SetState(0);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), L"Please stop the audio playback and try it again!||icon_tip");
}

TEST_F(MainWindowTest, ExportNamesCountOnAfterAFinishedExport) {
    // Settings are read from the default ini path, which lies in the scratch data folder.
    CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    AnsweringPicker picker;
    boxAnswer = IDCLOSE; // the success box opens no folder
    ASSERT_TRUE(ImportTestFile("song.wav"));
    const auto exportWith = [&](const std::vector<save::Action>& actions) {
        return save::Answer([&] { Click(L"btn_save"); }, actions);
    };
    // The out folder is picked and OK pressed: the export lands in the program's folder under out
    // as song_2.mp3.
    EXPECT_EQ(exportWith({save::Pick(data.WidePath("out"), picker), save::Click(L"btn_ok")}),
              L"song_2");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"It has been successfully exported.");
    EXPECT_TRUE(fs::exists(data.Path("out/TallowmereAudioEditor/song_2.mp3")));
    // After a finished export the next dialog proposes song_3.
    EXPECT_EQ(exportWith({save::Click(L"btn_cancel")}), L"song_3");
}
