// The commands with an option dialog, applied through the real main window to
// a 10 s stereo tone (440 Hz left, 660 Hz right); their dialogs are answered
// through their controls inside their modal loops, and the working file is read
// back afterwards.
#include "../optdlg/OptDlgTestUtil.h"
#include "MainCommandFixture.h"
#include "app/SDlgProgress.h"
#include "engine/actions/CopyBuffer.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "platform/messages/Messages.h"
#include "view/SCtrlTrack.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>

namespace {
// Inclusive frame bounds: 176399 - 88200 + 1 gives the 88200 frames of kSelFrames.
constexpr std::int64_t kSelStart = 88200;
constexpr std::int64_t kSelEnd = 176399;
constexpr std::size_t kSelFrames = 88200;
constexpr std::size_t kFirst = std::size_t(kSelStart);
// First frame past the selection in the imported tone.
constexpr std::size_t kAfterSel = std::size_t(kSelEnd) + 1;
constexpr std::size_t kHalfSecond = 44100; // frames, half the selection

// Everything before the selection as it was, and everything after it as it was
// behind the selected frames the edit left.
void ExpectOutsideUnchanged(const Samples& before, const Samples& after, std::size_t selected) {
    const std::size_t newEnd = kFirst + selected;
    EXPECT_TRUE(SameFrames(after, 0, before, 0, kFirst)) << "head";
    EXPECT_TRUE(SameFrames(after, newEnd, before, kAfterSel, Frames(before) - kAfterSel)) << "tail";
    // Checks that after holds nothing beyond the moved tail.
    EXPECT_EQ(Frames(after) - newEnd, Frames(before) - kAfterSel);
}

class MainEffectCommandsTest : public MainCommandTest {
protected:
    // Imports the tone, keeps its samples and selects the middle frames.
    void ImportAndSelect() {
        ASSERT_TRUE(ImportTestFile());
        tone = Working();
        ASSERT_EQ(Frames(tone), kTestFrames);
        Select(kSelStart, kSelEnd);
    }
    void Select(std::int64_t from, std::int64_t to) { main.Document()->SetSelection(from, to); }
    // Plus one because the selection's end frame is included.
    std::size_t SelectedFrames() {
        return std::size_t(main.Document()->GetSelEnd() - main.Document()->GetSelStart() + 1);
    }
    // The progress window stands over the edit until its result is handled.
    void ExpectProcessing() {
        SDlgProgress* progress = main.GetProgressWindow();
        EXPECT_TRUE(progress->IsWindowVisible());
        EXPECT_EQ(progress->FindChildByName(L"txt_tip")->GetWindowText(), L"Being processed...");
    }
    // An edit, undone: one redo step to lose.
    void LeaveARedoStep() {
        // Selects the middle again, since the undo need not leave the selection where the cases
        // expect it.
        ASSERT_TRUE(Command(L"btn_changesound", TypeAndConfirm(L"pencent", L"50")));
        ASSERT_TRUE(WaitIdle());
        Click(L"btn_undo");
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(main.History().CanRedo());
        Select(kSelStart, kSelEnd);
    }

    // The track's scroll bar and zoom, at once or once the peaks of its
    // document are read.
    auto TrackView(bool peaksRead = true) {
        // Waits for the peak file to be built, then handles the window's notice of it, so the view
        // is the one the track settles on. Passing false reads the view as it was set when the
        // result was installed.
        if (peaksRead) {
            EXPECT_TRUE(SpinUntil([&] { return !main.Document()->File().IsBuilding(); }, 60000));
            PumpMessages(main.GetHwnd()); // the peaks' notice
        }
        const STrackScroll& s = main.FindChildByName2<SCtrlTrack>(L"audiotrack")->GetScroll();
        const CWaveDoc& doc = *main.Document();
        // Returned as one tuple so that two views compare in a single EXPECT_EQ.
        return std::make_tuple(s.max, s.page, s.pos, s.shown, doc.GetZoom(), doc.GetVirtualWidth(),
                               doc.File().GetSamplesPerBlock());
    }

    Samples tone;
};

// One command applied through its dialog, with a check run on the samples afterwards.
struct EffectCase {
    const char* name;
    const wchar_t* button;
    Answer answer;
    // The tone as imported, the working file after the edit, the frames now selected.
    std::function<void(const Samples&, const Samples&, std::size_t)> check;
};

TEST_F(MainEffectCommandsTest, EachCommandChangesOnlyTheSelection) {
    ImportAndSelect();
    const std::string song = data.Path("song.wav");
    const std::string shortSong = data.Path("short.wav");
    // The half-second file for the insert case; the check below expects its frames to equal the
    // tone's first half second.
    ASSERT_TRUE(WriteTestWav(shortSong, kHalfSecond));
    // The copied clip: the first half second, shorter than the selection.
    ASSERT_TRUE(SaveClip(main.Document()->File().GetPath(), 0, kHalfSecond - 1, {kTestRate, 2},
                         GetTempDir() + L"copy.pcm"));

    // All cases run on the same window in order, each starting again from the imported tone, as
    // the loop below arranges.
    const EffectCase cases[] = {
        {"volume 50 %", L"btn_changesound", TypeAndConfirm(L"pencent", L"50"),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             // Volume leaves the selection's length as it was.
             ASSERT_EQ(sel, kSelFrames);
             ExpectOutsideUnchanged(before, after, sel);
             for (int ch : {0, 1})
                 EXPECT_NEAR(Rms(after, kFirst, sel, ch) / Rms(before, kFirst, sel, ch),
                             127.0 / 256, 0.002);
         }},
        {"tempo +100 %", L"btn_changetempo", TypeAndConfirm(L"percent_change_edit", L"100"),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             // Doubling the tempo halves the selection to about 44100 frames, within 441 (1 %).
             // The pitch is kept, so the left channel still measures 440 Hz, read from 4410 frames
             // in, clear of the edit's start.
             EXPECT_NEAR(double(sel), kHalfSecond, 441);
             ExpectOutsideUnchanged(before, after, sel);
             EXPECT_NEAR(ToneHz(after, kFirst + 4410, 22050, 0), 440, 9);
         }},
        {"pitch +12", L"btn_changepitch", TypeAndConfirm(L"semitones_change", L"12"),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             // Twelve semitones up doubles each channel, 440 to 880 Hz and 660 to 1320 Hz, with
             // the length kept within 882 frames.
             EXPECT_NEAR(double(sel), double(kSelFrames), 882);
             ExpectOutsideUnchanged(before, after, sel);
             EXPECT_NEAR(ToneHz(after, kFirst + 8820, kHalfSecond, 0), 880, 18);
             EXPECT_NEAR(ToneHz(after, kFirst + 8820, kHalfSecond, 1), 1320, 26);
         }},
        {"rate +100 %", L"btn_changespeed", TypeAndConfirm(L"percent_edit", L"100"),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             // A rate change shortens the selection as the tempo change does, but also doubles the
             // left channel to 880 Hz.
             EXPECT_NEAR(double(sel), kHalfSecond, 441);
             ExpectOutsideUnchanged(before, after, sel);
             EXPECT_NEAR(ToneHz(after, kFirst + 4410, 22050, 0), 880, 18);
         }},
        {"voice removal", L"btn_nyquist", Press(L"btn_ok"),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             ASSERT_EQ(sel, kSelFrames);
             ExpectOutsideUnchanged(before, after, sel);
             // What both channels share cancels: each holds left minus right, at
             // the level the one-channel result is spread over two.
             Samples difference(kSelFrames);
             for (std::size_t i = 0; i < kSelFrames; ++i)
                 difference[i] =
                     std::int16_t(before[(kFirst + i) * 2] - before[(kFirst + i) * 2 + 1]);
             // Least-squares scale of the result's left channel onto that difference, sum(after *
             // d) / sum(d * d), which must come near 1 / sqrt(2).
             double scale = 0, power = 0;
             for (std::size_t i = 0; i < kSelFrames; ++i) {
                 scale += double(after[(kFirst + i) * 2]) * difference[i];
                 power += double(difference[i]) * difference[i];
             }
             scale /= power;
             EXPECT_NEAR(scale, M_SQRT1_2, 0.01);
             double worst = 0;
             int unequal = 0;
             // Every frame must have equal channels and lie within 2 of the scaled difference.
             for (std::size_t i = 0; i < kSelFrames; ++i) {
                 const std::size_t f = kFirst + i;
                 unequal += after[f * 2] != after[f * 2 + 1];
                 worst = std::max(worst, std::abs(after[f * 2] - scale * difference[i]));
             }
             EXPECT_EQ(unequal, 0);
             EXPECT_LE(worst, 2.0);
         }},
        {"mix the copied clip", L"btn_mix",
         [](SHostWnd& dlg) {
             ::Click(dlg, L"radio_1");
             ::Click(dlg, L"btn_ok");
         },
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             ASSERT_EQ(sel, kSelFrames);
             ExpectOutsideUnchanged(before, after, sel);
             // Expected: the selection of the tone, with the copied clip (the tone's first half
             // second) added sample by sample to its first 44100 frames, so 88200 interleaved
             // samples.
             Samples mixed(before.begin() + std::ptrdiff_t(kFirst * 2),
                           before.begin() + std::ptrdiff_t(kAfterSel * 2));
             for (std::size_t i = 0; i < kHalfSecond * 2; ++i)
                 mixed[i] = std::int16_t(mixed[i] + before[i]);
             EXPECT_TRUE(SameFrames(after, kFirst, mixed, 0, kSelFrames));
         }},
        {"mix a file", L"btn_mix", ChooseFile(files, Utf8ToWide(song)),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             ASSERT_EQ(sel, kSelFrames);
             ExpectOutsideUnchanged(before, after, sel);
             // The file at 100 % from its start, added to the selection.
             Samples mixed(kSelFrames * 2);
             for (std::size_t i = 0; i < mixed.size(); ++i)
                 mixed[i] = std::int16_t(before[kFirst * 2 + i] + before[i]);
             EXPECT_TRUE(SameFrames(after, kFirst, mixed, 0, kSelFrames));
         }},
        {"insert a file", L"btn_insert_audio", ChooseFile(files, Utf8ToWide(shortSong)),
         [&](const Samples& before, const Samples& after, std::size_t sel) {
             // The inserted half second becomes the selection and lengthens the file by it: the
             // head, then the file's frames (the tone's first half second), then the tone from
             // kFirst on.
             ASSERT_EQ(sel, kHalfSecond);
             EXPECT_EQ(Frames(after), kTestFrames + kHalfSecond);
             EXPECT_TRUE(SameFrames(after, 0, before, 0, kFirst));
             EXPECT_TRUE(SameFrames(after, kFirst, before, 0, kHalfSecond)) << "the file's frames";
             EXPECT_TRUE(
                 SameFrames(after, kFirst + kHalfSecond, before, kFirst, kTestFrames - kFirst));
         }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second case on, btn_init returns to the imported tone, so the history count of
        // one checked below belongs to this case alone; the selection is set again after it.
        if (main.History().GetCount() > 0) {
            Click(L"btn_init");
            ASSERT_TRUE(WaitIdle());
            Select(kSelStart, kSelEnd);
        }
        // The progress window must be up before the job's result is handled, and gone once
        // WaitIdle has handled it.
        ASSERT_TRUE(Command(c.button, c.answer));
        ExpectProcessing();
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(main.GetProgressWindow()->IsWindowVisible());
        EXPECT_TRUE(toasts.empty()) << WideToUtf8(toasts.empty() ? L"" : toasts.front());
        EXPECT_EQ(main.History().GetCount(), 1);
        EXPECT_EQ(main.Document()->GetSelStart(), kSelStart);
        c.check(tone, Working(), SelectedFrames());
    }
    // offered was filled by the file dialog the mix and insert cases opened; its first filter is
    // checked.
    ASSERT_FALSE(files.offered.empty());
    EXPECT_EQ(files.offered.front().first, L"All Support");
}

// The track's view is taken three ways: as installed right after a shortening edit, once the
// result's peaks are read, and after a fresh import of a WAV holding the result's samples. All
// three must match.
TEST_F(MainEffectCommandsTest, AfterALengthChangeTheTrackIsAsAFreshOpenOfTheResult) {
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"rate +100 % of the whole file",
         [&] {
             Select(0, std::int64_t(kTestFrames) - 1);
             ASSERT_TRUE(Command(L"btn_changespeed", TypeAndConfirm(L"percent_edit", L"100")));
         }},
        {"cut", [&] { Click(L"btn_cut"); }}};
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        ImportAndSelect();
        // Waits for the tone's own peaks first, so the edit does not start while they are still
        // being built.
        TrackView();
        edit();
        ASSERT_TRUE(WaitIdle());
        const auto installed = TrackView(false);
        const auto edited = TrackView();
        const Samples result = Working();
        // Both edits must shorten the file, or the comparison tests no change of length.
        ASSERT_LT(Frames(result), kTestFrames);
        ASSERT_TRUE(WriteSamplesWav(data.Path("result.wav"), kTestRate, 2, result));
        ASSERT_TRUE(Import(data.Path("result.wav")));
        EXPECT_EQ(TrackView(), edited);
        EXPECT_EQ(installed, edited) << "the bar follows the length before the peaks are read";
    }
}

TEST_F(MainEffectCommandsTest, SilenceIsInsertedBeforeTheHandlerReturnsWhenTheDiskCanHoldIt) {
    ImportAndSelect();
    const auto silence = [](const wchar_t* length) {
        return [length](SHostWnd& dlg) {
            ::Click(dlg, L"radio_1");
            ::Type(dlg, L"edit_spin", length);
            ::Click(dlg, L"btn_ok");
        };
    };
    // At 44100 Hz, 1.50 s is 66150 frames.
    ASSERT_TRUE(Command(L"btn_insert_audio", silence(L"00:01.50")));
    // The history already counts the edit when Command returns, before any WaitIdle.
    EXPECT_EQ(main.History().GetCount(), 1) << "the job ran inside the handler";
    ExpectProcessing();
    ASSERT_TRUE(WaitIdle());
    const Samples after = Working();
    ASSERT_EQ(Frames(after), kTestFrames + 66150);
    EXPECT_EQ(SelectedFrames(), 66150u);
    // The inserted frames are all zero, and the tone follows them unchanged.
    EXPECT_TRUE(SameFrames(after, kFirst, Samples(66150 * 2, 0), 0, 66150));
    EXPECT_TRUE(SameFrames(after, kFirst + 66150, tone, kFirst, kTestFrames - kFirst));

    // No length, no edit; two hours need more than 1 GiB, and so does a silence
    // just under it with the copy of the audio it goes into; a length past every
    // integer is held at the largest one, not wrapped to a small one.
    freeGiB = 1.0;
    // A zero length is ignored without a toast.
    ASSERT_TRUE(Command(L"btn_insert_audio", silence(L"00:00.00")));
    EXPECT_TRUE(toasts.empty());
    // Two hours is 7200 * 44100 frames * 4 bytes, 1,270,080,000 bytes, past 1 GiB.
    ASSERT_TRUE(Command(L"btn_insert_audio", silence(L"120:00.00")));
    // 6080 s * 44100 * 4 is just under 1 GiB (1,073,741,824), but not with the copy of the audio
    // added.
    ASSERT_TRUE(Command(L"btn_insert_audio", silence(L"101:20.00"))); // 1,072,512,000 bytes
    freeGiB = 100.0;
    ASSERT_TRUE(Command(L"btn_insert_audio", silence(L"99999999999:1.1")));
    // The zero length gives no toast; each of the other three gives one.
    ASSERT_EQ(toasts.size(), 3u);
    for (const SStringW& toast : toasts)
        EXPECT_EQ(toast, L"Tips|There is not enough free space on the current disk to continue "
                         L"the operation!|icon_tip");
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(Frames(Working()), kTestFrames + 66150);
}

// Four refused attempts: no file chosen, a missing file to insert, the same to mix, and mixing the
// copied clip when this test copied none. None of them may cost the redo step.
TEST_F(MainEffectCommandsTest, AMissingSourceIsRefusedAndKeepsTheRedoStep) {
    ImportAndSelect();
    LeaveARedoStep();
    ASSERT_TRUE(Command(L"btn_insert_audio", Press(L"btn_ok"))); // a file, but none chosen
    const Answer chooseGone = ChooseFile(files, data.WidePath("gone.wav"));
    ASSERT_TRUE(Command(L"btn_insert_audio", chooseGone));
    ASSERT_TRUE(Command(L"btn_mix", chooseGone));
    ASSERT_TRUE(Command(L"btn_mix", [](SHostWnd& dlg) {
        ::Click(dlg, L"radio_1");
        ::Click(dlg, L"btn_ok");
    }));
    ASSERT_TRUE(WaitIdle());
    const std::vector<SStringW> expected{L"Please add a supported file format!||icon_tip",
                                         L"Please add a supported file format!||icon_tip",
                                         L"Please add a supported file format!||icon_tip",
                                         L"There is currently no copied audio clip||icon_tip"};
    EXPECT_EQ(toasts, expected);
    EXPECT_TRUE(main.History().CanRedo());
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(Working(), tone);
}

TEST_F(MainEffectCommandsTest, CancelledDialogsChangeNothing) {
    ImportAndSelect();
    LeaveARedoStep();
    for (const wchar_t* button :
         {L"btn_insert_audio", L"btn_mix", L"btn_changesound", L"btn_changespeed",
          L"btn_changetempo", L"btn_changepitch", L"btn_nyquist", L"btn_noise"}) {
        SCOPED_TRACE(WideToUtf8(button));
        // Command is true because the dialog did open; Cancel must leave redo, and no progress
        // shows.
        ASSERT_TRUE(Command(button, Press(L"btn_cancel")));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(main.History().CanRedo());
        EXPECT_FALSE(main.GetProgressWindow()->IsWindowVisible());
    }
    // Volume confirmed at 100 % is no change either.
    ASSERT_TRUE(Command(L"btn_changesound", Press(L"btn_ok")));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(main.History().CanRedo());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(Working(), tone);
}

TEST_F(MainEffectCommandsTest, RefusalsComeBeforeTheDialog) {
    ImportAndSelect();
    // A one-frame selection is refused as no selection, before any dialog: Command returns false.
    Select(1000, 1000);
    for (const wchar_t* button :
         {L"btn_mix", L"btn_changesound", L"btn_changespeed", L"btn_changetempo",
          L"btn_changepitch", L"btn_nyquist", L"btn_noise"}) {
        SCOPED_TRACE(WideToUtf8(button));
        EXPECT_FALSE(Command(button, Press(L"btn_ok")));
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0],
                  L"Please select a part of audio!|Tip: Ctrl + A can select all audio|icon_tip");
        toasts.clear();
    }
    Select(kSelStart, kSelEnd);
    // Playback is faked through the player's state and cleared right after, so later steps see a
    // stopped player.
    main.Player().AddState(PLAYER_PLAYING);
    // Insert is not in the list above; it works at a single frame and is refused here only because
    // audio is playing.
    EXPECT_FALSE(Command(L"btn_insert_audio", Press(L"btn_ok")));
    main.Player().SetState(0);
    EXPECT_EQ(toasts,
              std::vector<SStringW>{L"Please stop the audio playback and try it again!||icon_tip"});
    EXPECT_EQ(main.History().GetCount(), 0);
}

TEST_F(MainEffectCommandsTest, VoiceRemovalTakesStereoOnlyAndSaysSoFirst) {
    ASSERT_TRUE(WriteToneWav(data.Path("mono.wav"), kTestFrames, kTestRate, 1));
    ASSERT_TRUE(Import(data.Path("mono.wav")));
    // With the mono file, the empty selection is reported first.
    Select(0, 0);
    EXPECT_FALSE(Command(L"btn_nyquist", Press(L"btn_ok")));
    Select(kSelStart, kSelEnd);
    main.Player().AddState(PLAYER_PLAYING); // told before the playback is
    // With a real selection and playback on, the stereo refusal is the one reported, so it is
    // checked before the playback.
    EXPECT_FALSE(Command(L"btn_nyquist", Press(L"btn_ok")));
    main.Player().SetState(0);
    const std::vector<SStringW> expected{
        L"Please select a part of audio!|Tip: Ctrl + A can select all audio|icon_tip",
        L"This function is only valid for stereo audio!||icon_tip"};
    EXPECT_EQ(toasts, expected);
    EXPECT_EQ(main.History().GetCount(), 0);
}

TEST_F(MainEffectCommandsTest, NoiseCaptureKeepsTheHistoryThenReduces) {
    ImportAndSelect();
    LeaveARedoStep();
    // Too short for one analysis window: no profile, and the user is told why.
    Select(kSelStart, kSelStart + 999);
    ASSERT_TRUE(Command(L"btn_noise", [](SHostWnd& dlg) {
        EXPECT_TRUE(dlg.FindChildByName(L"btn_Reduce")->IsDisabled()) << "no profile yet";
        ::Click(dlg, L"btn_GetPro");
    }));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(toasts.size(), 1u);
    // rfind at position 0 checks that the toast starts with the text.
    EXPECT_EQ(toasts[0].rfind(L"The selection is too short", 0), 0u) << WideToUtf8(toasts[0]);
    toasts.clear();
    // The same capture cancelled from the progress window: nothing to say.
    ASSERT_TRUE(Command(L"btn_noise", Press(L"btn_GetPro")));
    // Cancelled right after the capture is confirmed, while it is under way.
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(toasts.empty());

    Select(kSelStart, kSelEnd);
    ASSERT_TRUE(Command(L"btn_noise", Press(L"btn_GetPro")));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(toasts.empty()) << "a good capture is silent";
    EXPECT_TRUE(main.History().CanRedo()) << "a capture changes no audio and keeps redo";
    EXPECT_EQ(main.History().GetCount(), 1);
    EXPECT_EQ(Working(), tone);

    // A reacquire too short to take is told, and the profile held stays.
    Select(kSelEnd - 99, kSelEnd);
    ASSERT_TRUE(Command(L"btn_noise", Press(L"btn_GetPro")));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].rfind(L"The selection is too short", 0), 0u) << WideToUtf8(toasts[0]);
    toasts.clear();

    // The next dialog offers the reduction and names where the profile came from.
    Select(0, kSelEnd);
    ASSERT_TRUE(Command(L"btn_noise", [](SHostWnd& dlg) {
        EXPECT_FALSE(dlg.FindChildByName(L"btn_Reduce")->IsDisabled());
        EXPECT_EQ(TextOf(dlg, L"time_txt"), L"Current Noise Profile:00:02.00 - 00:04.00");
        EXPECT_EQ(TextOf(dlg, L"btn_GetPro"), L"Reacquire Noise Profile");
        ::Click(dlg, L"btn_Reduce");
    }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(toasts.empty());
    // A reduction is an edit: it drops the redo step and takes that place in the history.
    EXPECT_FALSE(main.History().CanRedo());
    EXPECT_EQ(main.History().GetCount(), 1);
    const Samples after = Working();
    ASSERT_EQ(after.size(), tone.size());
    // Only the frames after kSelEnd are compared unchanged, since the selection now runs from
    // frame 0.
    EXPECT_TRUE(SameFrames(after, kAfterSel, tone, kAfterSel, kTestFrames - kAfterSel));
    // The tone is what the profile learned as noise: it drops by about 12 dB.
    for (int ch : {0, 1})
        EXPECT_LT(Rms(after, kFirst + 4410, kHalfSecond, ch),
                  0.5 * Rms(tone, kFirst + 4410, kHalfSecond, ch));
}
} // namespace

TEST_F(MainEffectCommandsTest, KeysDoNothingUnderTheProgressCover) {
    // A minute of audio keeps the tempo job running while the keys arrive.
    ASSERT_TRUE(WriteTestWav(data.Path("long.wav"), std::uint64_t(kTestRate) * 60));
    ASSERT_TRUE(Import(data.Path("long.wav")));
    const Samples before = Working();
    const std::int64_t last = std::int64_t(Frames(before)) - 1;
    Select(kSelStart, last);
    ASSERT_TRUE(Command(L"btn_changetempo", TypeAndConfirm(L"percent_change_edit", L"100")));
    // The job must still be running, or the keys would reach a window with nothing covering it.
    ASSERT_TRUE(main.History().IsBusy());
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Space, Qt::NoModifier},  {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Right, Qt::NoModifier}};
    for (const auto& [key, mods] : keys) {
        // Space is sent with its text so that it reads as the playback key.
        QKeyEvent press(QEvent::KeyPress, key, mods, key == Qt::Key_Space ? " " : "");
        QApplication::sendEvent(main.Widget(), &press);
    }
    // None of the keys took effect: no playback, the selection as set.
    EXPECT_FALSE(main.Player().HasState(PLAYER_PLAYING));
    EXPECT_EQ(main.Document()->GetSelStart(), kSelStart);
    EXPECT_EQ(main.Document()->GetSelEnd(), last);
    // Paste alone answers, as nothing was copied.
    EXPECT_EQ(toasts,
              std::vector<SStringW>{L"There are currently no copied audio clips||icon_tip"});
    // Stops the job so the test ends idle, with no edit recorded and the file as before.
    main.OnProgressCancel();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(main.History().GetCount(), 0);
    EXPECT_TRUE(Working() == before);
}

TEST_F(MainEffectCommandsTest, AnEditThatFailsOrIsCancelledKeepsTheRedoStep) {
    ImportAndSelect();
    // 5000 bytes of text under a .wav name.
    data.WriteFile("notes.wav", std::string(5000, 'x')); // a name that promises audio
    const std::wstring notAudio = data.WidePath("notes.wav");
    // Confirmed while a job holds the pool, the edit waits behind it and is
    // cancelled from the progress window before it starts.
    std::shared_ptr<BlockingTask> holder;
    // The blocking task is started before OK, so the rate change is queued behind it rather than
    // run.
    const auto heldUp = [&holder, this](SHostWnd& dlg) {
        holder = std::make_shared<BlockingTask>();
        main.History().AddTask(L"holder", holder);
        holder->started.wait();
        TypeAndConfirm(L"percent_edit", L"100")(dlg);
    };
    const struct {
        const char* name;
        const wchar_t* button;
        Answer answer;
        const wchar_t* toast; // what the user is told, empty for nothing
    } cases[] = {
        {"insert a file that is not audio", L"btn_insert_audio", ChooseFile(files, notAudio),
         L"Processing failed!|The audio file cannot be decoded.|icon_fail"},
        {"mix a file that is not audio", L"btn_mix", ChooseFile(files, notAudio),
         L"Processing failed!|The audio file cannot be decoded.|icon_fail"},
        {"a rate change cancelled", L"btn_changespeed", heldUp, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveARedoStep();
        // Redoes and undoes once to capture the samples the redo step gives, for the check after
        // the failed edit.
        const Samples halved = [&] {
            Click(L"btn_redo");
            EXPECT_TRUE(WaitIdle());
            const Samples redone = Working();
            Click(L"btn_undo");
            EXPECT_TRUE(WaitIdle());
            return redone;
        }();
        toasts.clear();
        ASSERT_TRUE(Command(c.button, c.answer));
        if (holder) {
            // Only the held-up case sets holder. Its queued edit is cancelled from the progress
            // window while the blocker still runs, then the blocker is let go.
            main.GetProgressWindow()->FindChildByName(L"btn_cancel")->FireCommand();
            holder->release.count_down();
        }
        ASSERT_TRUE(WaitIdle());
        // An empty toast in the case means the user must be told nothing.
        EXPECT_EQ(toasts, c.toast[0] ? std::vector<SStringW>{c.toast} : std::vector<SStringW>{});
        EXPECT_EQ(Working(), tone) << "the audio is as it was";
        if (!holder) { // the withdrawn edit never ran, so nothing of it hides the progress
            EXPECT_FALSE(main.GetProgressWindow()->IsWindowVisible());
        }
        ASSERT_TRUE(main.History().CanRedo());
        // The redo step survived the failure or the cancel and still gives the undone edit's
        // result.
        Click(L"btn_redo");
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Working(), halved) << "the undone edit comes back";
        Click(L"btn_undo");
        ASSERT_TRUE(WaitIdle());
    }
}

// Keys wait under the progress cover; a command that reaches the window all the
// same (a button fired from elsewhere) works on the result already posted.
TEST_F(MainEffectCommandsTest, ACommandArrivingJustAsAnEditEndsActsOnItsResult) {
    const std::pair<const char*, const wchar_t*> buttons[] = {{"cut", L"btn_cut"},
                                                              {"trim", L"btn_cutout"}};
    ImportAndSelect();
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Command(L"btn_changesound", TypeAndConfirm(L"pencent", L"50")));
        // The edit has ended and posted its result, which the window has not yet taken.
        while (main.History().IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The history already points at the new result, though the window has not installed it.
        const Samples halved = ReadSamples(main.History().GetCurrentPath());
        ASSERT_NE(halved, tone);
        Click(button);
        ASSERT_TRUE(WaitIdle());
        // Two steps: the volume change and the cut or trim made on its result.
        EXPECT_EQ(main.History().GetCount(), 2);
        Click(L"btn_undo");
        ASSERT_TRUE(WaitIdle());
        // Undoing the command must give the volume change's output, not the tone.
        EXPECT_EQ(Working(), halved) << "the command's edit was made on the edit before it";
        Click(L"btn_init");
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Working(), tone);
        Select(kSelStart, kSelEnd);
    }
}

TEST_F(MainEffectCommandsTest, ANoiseProfileOfAnotherRateIsRefusedWithItsReason) {
    ImportAndSelect();
    // The profile is taken from the 44100 Hz tone.
    ASSERT_TRUE(Command(L"btn_noise", Press(L"btn_GetPro")));
    ASSERT_TRUE(WaitIdle());
    // The same tones at half the rate: the profile's frequencies are not this audio's.
    ASSERT_TRUE(WriteToneWav(data.Path("half.wav"), kTestFrames / 2, kTestRate / 2, 2));
    // Add Files reads its file from the answering dialog; this file replaces the tone.
    files.answer = {data.WidePath("half.wav")};
    Click(L"btn_addFile");
    ASSERT_TRUE(WaitIdle());
    const Samples half = Working();
    ASSERT_EQ(Frames(half), kTestFrames / 2);
    // The whole half-length file.
    Select(0, std::int64_t(kTestFrames / 2) - 1);
    toasts.clear();
    ASSERT_TRUE(Command(L"btn_noise", Press(L"btn_Reduce")));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(toasts, std::vector<SStringW>{
                          L"Processing failed!|The noise profile was taken from audio of another "
                          L"sample rate: get the noise profile again from this audio.|icon_fail"});
    EXPECT_EQ(Working(), half);
    EXPECT_EQ(main.History().GetCount(), 0);
}

TEST_F(MainEffectCommandsTest, TempoOnAudioAbove192KHzIsRefusedWithTheReasonBeforeAnyWork) {
    // Twice the 192 kHz the tempo and pitch changes accept.
    constexpr int kHighRate = 384000;
    ASSERT_TRUE(WriteToneWav(data.Path("high.wav"), kTestFrames, kHighRate, 2));
    ASSERT_TRUE(Import(data.Path("high.wav")));
    const Samples high = Working();
    ASSERT_EQ(Frames(high), kTestFrames);
    Select(0, std::int64_t(kTestFrames) - 1);
    toasts.clear();
    // The refusal comes with its reason, and the audio and history stay as they were.
    ASSERT_TRUE(Command(L"btn_changetempo", TypeAndConfirm(L"percent_change_edit", L"50")));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(toasts, std::vector<SStringW>{L"Processing failed!|Tempo and pitch changes work on "
                                            L"audio of at most 192 kHz.|icon_fail"});
    EXPECT_EQ(Working(), high);
    EXPECT_EQ(main.History().GetCount(), 0);
}
