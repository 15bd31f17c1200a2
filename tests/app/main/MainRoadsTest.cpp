// Roads a person takes through the real main window at the edges: playing at
// the end of the file or of nothing, time fields typed wrong, zoom and clicks
// on the smallest files, and files dropped on the window.
#include "MainCommandFixture.h"
#include "app/main/MainTime.h"
#include "engine/actions/CActionHistory.h"
#include "foundation/TextConvert.h"
#include "foundation/TextFormat.h"
#include "kit/KitTestApp.h"
#include "view/CSliderBarEx.h"
#include "view/SCtrlTrack.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Sends a single key press, with no release, straight to the widget and returns once it is
// handled. The text argument carries the typed character for keys such as Space that the window
// reads from it.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

} // namespace

// The file dialogs answered: a road that opens one never waits for a person.
class MainRoadsTest : public MainCommandTest {
protected:
    CMgrPlayer& player() { return main.Player(); }
    CWaveDoc& doc() { return *main.Document(); }
    std::uint64_t FileFrames() { return doc().File().GetFrames(); }
    void Space() { Key(main.Widget(), Qt::Key_Space, Qt::NoModifier, " "); }
    // Shortcuts such as Ctrl+A send no text, only the key and the Control modifier.
    void Ctrl(int key) { Key(main.Widget(), key, Qt::ControlModifier); }
    // The null device plays faster than real time: a played range ends soon.
    bool PlaybackEnds() {
        // True once the playing state clears within 20 seconds. False means playback still ran at
        // the deadline.
        return SpinUntil([&] { return !Playing(); }, 20000);
    }
    // Space to play, a wait for some audio played, Space to pause: true once the
    // pause holds. The null device can play the whole file out before the pause
    // lands on a busy machine; the file is then played again.
    bool PauseAfterSomeAudio() {
        // Up to 20 tries. Each try either lands a pause, or lets the play run out and starts over
        // from idle.
        for (int attempt = 0; attempt < 20; ++attempt) {
            Space();
            // The wait ends when a frame has played or when playback already finished. In the
            // second case the next Space starts a new play rather than pausing, and the check
            // below fails.
            if (!SpinUntil([&] { return player().GetPosition() > 0 || !Playing(); }, 20000))
                return false;
            Space();
            // A pause only counts when it is short of the last frame and past frame zero. A pause
            // that lands before any audio played is retried too.
            if (PausedBefore(FileFrames()) && player().GetPosition() > 0)
                return true;
            // A pause that missed leaves the player playing. Waiting for it to stop returns it to
            // idle, so the next Space starts from the beginning of the loop's pattern.
            if (!PlaybackEnds())
                return false;
        }
        return false;
    }
    bool Playing() { return player().HasState(PLAYER_PLAYING); }
    // Cuts everything away: the document is left open with no frames.
    bool EmptyTheDocument() {
        Ctrl(Qt::Key_A);
        Ctrl(Qt::Key_X);
        // A non-empty path shows that the document stayed open with zero frames rather than
        // closing when its last frame went.
        return WaitIdle() && FileFrames() == 0 && !doc().File().GetPath().empty();
    }
    // Selects as a drag on the track does, with the track's notice to the window.
    void Select(std::int64_t s, std::int64_t e) {
        doc().SetSelection(s, e);
        // The lParam carries the track's pointer, as the track's own notice would carry it.
        main.SendMessage(UM_TRACK_NOTIFY, 1, reinterpret_cast<LPARAM>(track()));
    }
    // The six time fields as they show the selection s .. e.
    std::vector<SStringW> Shown(std::int64_t s, std::int64_t e) {
        std::vector<SStringW> out;
        for (std::int64_t at : {s, e}) {
            // Each end is split at the file's rate. The result is start minutes, seconds and
            // hundredths, then the same three for the end, each as two digits.
            const SClockParts t = SplitFrames(std::uint64_t(at), doc().File().GetRate());
            for (int v : {t.minutes, t.seconds, t.hundredths})
                out.push_back(FormatWString(L"%02d", v));
        }
        return out;
    }
    SCtrlTrack* track() { return main.FindChildByName2<SCtrlTrack>(L"audiotrack"); }
    // A left-button drag across the waveform, from near its left edge.
    void DragOnTheTrack() {
        // Shown, the track has a real rectangle on screen to place the events' coordinates in.
        main.ShowWindow(true);
        const QRect r = track()->GetWindowRect();
        // The drag starts 20 pixels in from the track's left edge and runs 180 pixels right at its
        // vertical middle.
        const QPointF from(r.left() + 20, r.center().y()), to(r.left() + 200, r.center().y());
        QMouseEvent down(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        // The move has no button of its own but reports the left button as held, so it reads as
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        // All three events go to the main window's widget in press, move, release order, at the
        // track's coordinates.
        for (QMouseEvent* e : {&down, &move, &up})
            QApplication::sendEvent(main.Widget(), e);
        PumpPosted(); // the track's notices are posted
    }
    void WheelOnTheTrack(int delta, Qt::KeyboardModifiers mods) {
        main.ShowWindow(true);
        const QPointF at(track()->GetWindowRect().center());
        // The vertical angle delta is in eighths of a degree, so 120 is one notch. The pixel delta
        // is empty and the scroll is not inverted.
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(main.Widget(), &wheel);
    }
    // Files dropped as the desktop drops them, at the middle of the named window.
    bool Drop(const wchar_t* on, const std::vector<std::string>& paths) {
        main.ShowWindow(true);
        const QRect r = Find(on)->GetWindowRect();
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& p : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        mime.setUrls(urls);
        // The drag enters first: the application hands a drop only to the
        // widget the drag is over.
        QDragEnterEvent enter(r.center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.Widget(), &enter);
        QDropEvent drop(QPointF(r.center()), Qt::CopyAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(main.Widget(), &drop);
        // The result is unused by the tests in this file. They judge a drop by its toasts and the
        // document instead.
        return drop.isAccepted();
    }
};

TEST_F(MainRoadsTest, SpaceAtTheEndOfTheFileOrOnNothingPlaysOutWithoutError) {
    ASSERT_TRUE(ImportTestFile());
    const auto end = std::int64_t(kTestFrames);
    struct Case {
        const char* name;
        std::int64_t s, e;
    };
    // At 44100 frames a second, 4410 frames is 0.1 s. The cases cover an end on the last frame
    // (end - 1), an end one past it, a caret at the end, and a caret on the last frame.
    for (const Case& c : {Case{"range reaching the last frame", end - 4410, end - 1},
                          Case{"range past the last frame", end - 4410, end},
                          Case{"caret at the very end", end, end},
                          Case{"caret on the last frame", end - 1, end - 1}}) {
        SCOPED_TRACE(c.name);
        doc().SetSelection(c.s, c.e);
        Space();
        EXPECT_EQ(WideToUtf8(player().LastError()), "");
        // Asserted, so a playback that never ends stops the loop instead of stacking a second play
        // on it.
        ASSERT_TRUE(PlaybackEnds());
        EXPECT_LE(player().GetPosition(), kTestFrames);
        EXPECT_TRUE(toasts.empty());
    }
    // With no frames left, a play must still end, stay at position 0 and raise no toast.
    ASSERT_TRUE(EmptyTheDocument());
    Space();
    ASSERT_TRUE(PlaybackEnds());
    EXPECT_EQ(player().GetPosition(), 0u);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(Text(L"play_time"), L"00:00.00");
}

TEST_F(MainRoadsTest, ThePlayPositionStaysInsideAFileThatAnUndoMadeShorter) {
    ASSERT_TRUE(ImportTestFile());
    doc().SetSelection(0, std::int64_t(kTestFrames / 2));
    Ctrl(Qt::Key_C);
    doc().SetSelection(std::int64_t(kTestFrames), std::int64_t(kTestFrames));
    // Copying frames 0..5 s and pasting at the 10 s end gives 15 s.
    Ctrl(Qt::Key_V); // 15 s now
    ASSERT_TRUE(WaitIdle());
    ASSERT_GT(FileFrames(), kTestFrames);
    auto* slider = main.FindChildByName2<CSliderBarEx>(L"play_slider");
    EventSliderPos moved(slider, 90); // 13.5 s
    // Position 90 of the slider's 100 on a 15 s file is 13.5 s, which lies past the end the undo
    // will leave.
    slider->FireEvent(moved);
    Ctrl(Qt::Key_Z);
    ASSERT_TRUE(WaitIdle());
    // After the undo the file is back to 10 s. The position must be clamped to it, so both texts
    // read 00:10.00 and the slider sits at its top, 100.
    ASSERT_EQ(FileFrames(), kTestFrames);
    EXPECT_LE(player().GetPosition(), kTestFrames);
    EXPECT_EQ(Text(L"play_time"), L"00:10.00");
    EXPECT_EQ(Text(L"position"), L"00:10.00");
    EXPECT_LE(track()->GetPlayPos(), kTestFrames);
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_F(MainRoadsTest, APauseEndsForAddFilesAndAnEditThatLeavesNoPositionPastTheEnd) {
    // A minute: the null device plays fast, and a pause still holds in it.
    ASSERT_TRUE(WriteTestWav(data.Path("long.wav"), kTestFrames * 6) &&
                Import(data.Path("long.wav")));
    ASSERT_TRUE(PauseAfterSomeAudio());
    ASSERT_TRUE(player().HasState(PLAYER_PLAYING | PLAYER_PAUSED));
    ASSERT_GT(player().GetPosition(), 0u);
    Click(L"btn_addFile"); // the dialog is answered with nothing
    // Add File ends the pause: the state is 0, neither playing nor paused.
    EXPECT_EQ(player().GetState(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].line1, L"Do you want to close the current audio and open a new file?");
    // The dialog answered with nothing leaves the minute-long file open and unchanged.
    EXPECT_EQ(FileFrames(), kTestFrames * 6);

    Ctrl(Qt::Key_A);
    Click(L"btn_cut");
    ASSERT_TRUE(WaitIdle());
    // Cutting every frame while the position is mid-file must bring the position back to 0 without
    // a toast.
    EXPECT_EQ(FileFrames(), 0u);
    EXPECT_EQ(player().GetPosition(), 0u);
    EXPECT_EQ(Text(L"position"), L"00:00.00");
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MainRoadsTest, TimeFieldsTypedWrongKeepTheSelectionInsideTheFileAndInOrder) {
    ASSERT_TRUE(ImportTestFile());
    struct Case {
        const char* name;
        std::int64_t s, e;
        const wchar_t* field;
        const wchar_t* text;
    };
    const auto end = std::int64_t(kTestFrames);
    for (const Case& c : {
             // With a selection of 4..6 s, typing 2 into the end's seconds would put the end
             // before the start. "99" minutes lies far past a 10 s file, and "x!" and "-" are not
             // numbers.
             Case{"end before start", 4 * kTestRate, 6 * kTestRate, L"edit_time_selet_end_sencond",
                  L"2"},
             Case{"end past the end", 0, kTestRate, L"edit_time_selet_end_minute", L"99"},
             Case{"start past the end", 0, kTestRate, L"edit_time_selet_start_minute", L"99"},
             Case{"junk in the start", kTestRate, 2 * kTestRate, L"edit_time_selet_start_sencond",
                  L"x!"},
             Case{"junk in the end", kTestRate, 2 * kTestRate, L"edit_time_selet_end_ms", L"-"},
             Case{"zero end on a caret", end, end, L"edit_time_selet_end_sencond", L"0"},
         }) {
        SCOPED_TRACE(c.name);
        Select(c.s, c.e);
        Type(c.field, c.text);
        const std::int64_t s = doc().GetSelStart(), e = doc().GetSelEnd();
        EXPECT_LE(0, s);
        EXPECT_LE(s, e);
        EXPECT_LE(e, end);
        // After each wrong entry, the fields must show the clamped selection and not the typed
        // text.
        EXPECT_EQ(TimeFields(), Shown(s, e)) << "what an edit acts on is shown";
    }
}

TEST_F(MainRoadsTest, SpinButtonsAndTypingOnAnEmptyDocumentSelectNothingPastIt) {
    ASSERT_TRUE(ImportTestFile());
    ASSERT_TRUE(EmptyTheDocument());
    // Spin buttons on a file with no frames must not move either end past 0.
    for (const wchar_t* spin : {L"btn_start_time_up", L"btn_end_time_up", L"btn_start_time_down",
                                L"btn_end_time_down"})
        Click(spin);
    Type(L"edit_time_selet_end_sencond", L"5");
    Type(L"edit_time_selet_start_sencond", L"3");
    EXPECT_EQ(doc().GetSelStart(), 0);
    EXPECT_EQ(doc().GetSelEnd(), 0);
    EXPECT_EQ(TimeFields(), Shown(0, 0));
    EXPECT_EQ(Text(L"all_time"), L"00:00.00");
    Click(L"btn_cut");
    ASSERT_TRUE(WaitIdle());
    // A cut with nothing selected gives exactly one toast and starts no edit.
    EXPECT_EQ(toasts.size(), 1u) << "nothing selected to cut";
}

TEST_F(MainRoadsTest, ZoomAtTheEndsAndOnAOneFrameFileStaysInsideItsLimits) {
    // Runs once on the 10 s file and once on a file of a single frame.
    for (const std::uint64_t frames : {kTestFrames, std::uint64_t(1)}) {
        SCOPED_TRACE(frames);
        ASSERT_TRUE(WriteTestWav(data.Path("z.wav"), frames) && Import(data.Path("z.wav")));
        ASSERT_EQ(FileFrames(), frames);
        const float fit = doc().GetZoom();
        WheelOnTheTrack(120, Qt::ControlModifier);
        if (frames == kTestFrames) {
            // The change is checked only on the full file, to show the wheel reaches the track at
            // all.
            EXPECT_NE(doc().GetZoom(), fit) << "the wheel reaches the track";
        }
        struct Way {
            const wchar_t* button;
            int wheel; // the same way with Ctrl and the wheel
        };
        // Zoom in, then out, then in again, each time starting from the scrolled end.
        for (const Way& way : {Way{L"btn_track_big", 120}, Way{L"btn_track_small", -120},
                               Way{L"btn_track_big", 120}}) {
            WheelOnTheTrack(-120 * 1000, Qt::NoModifier); // scrolled to the end first
            // Forty clicks and forty Ctrl+wheel notches in one direction push past whatever limit
            // the zoom has.
            for (int i = 0; i < 40; ++i) {
                Click(way.button);
                WheelOnTheTrack(way.wheel, Qt::ControlModifier);
            }
            EXPECT_GE(doc().GetZoom(), doc().GetMinZoom());
            EXPECT_LE(doc().GetZoom(), doc().GetMaxZoom());
            const STrackScroll& scroll = track()->GetScroll();
            EXPECT_GE(scroll.pos, 0);
            // The maximum can be negative when everything fits, so it is floored at 0 before the
            // comparison.
            EXPECT_LE(scroll.pos, std::max<std::int64_t>(0, scroll.max));
        }
    }
}

TEST_F(MainRoadsTest, AnEmptyTrackTakesZoomWheelsAndDragsWithoutSelectingAnything) {
    ASSERT_TRUE(ImportTestFile());
    DragOnTheTrack();
    // This proves drags reach the track, so the empty selection after the later drag is not just a
    // drag that missed.
    ASSERT_LT(doc().GetSelStart(), doc().GetSelEnd()) << "the drag reaches the track";
    ASSERT_TRUE(EmptyTheDocument());
    for (const wchar_t* button : {L"btn_track_big", L"btn_track_small"})
        for (int i = 0; i < 20; ++i)
            Click(button);
    // The deltas include 40, a third of a notch, and -360, three notches, with and without Ctrl.
    for (Qt::KeyboardModifiers mods : {Qt::ControlModifier, Qt::NoModifier})
        for (int delta : {120, -120, 40, -360})
            WheelOnTheTrack(delta, mods);
    EXPECT_GE(track()->GetScroll().pos, 0);
    EXPECT_GE(doc().GetZoom(), doc().GetMinZoom());
    EXPECT_LE(doc().GetZoom(), doc().GetMaxZoom());
    DragOnTheTrack();
    EXPECT_EQ(doc().GetSelStart(), 0);
    EXPECT_EQ(doc().GetSelEnd(), 0);
    EXPECT_EQ(TimeFields(), Shown(0, 0));
}

TEST_F(MainRoadsTest, DropsOnTheStartPageTakeOneAudioFileAndNothingWhileAJobRuns) {
    ASSERT_TRUE(WriteTestWav(data.Path("a.wav"), kTestRate));
    ASSERT_TRUE(WriteTestWav(data.Path("b.wav"), kTestRate));
    // A folder named with an audio extension must be refused as a folder, not accepted by its
    // name.
    std::filesystem::create_directory(data.Path("folder.wav"));
    std::ofstream(data.Path("notes.txt")) << "not audio";
    // An .mp3 name passes the extension check, but the content fails the read. That gives the one
    // "Failed to read" toast below.
    std::ofstream(data.Path("fake.mp3")) << "not audio either";
    const wchar_t* area = L"btn_addFile1";
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const wchar_t* toast;
    };
    for (const Case& c : {
             Case{"several files", {data.Path("a.wav"), data.Path("b.wav")},
                  L"Editing multiple files at the same time is not supported||icon_tip"},
             Case{"a folder", {data.Path("folder.wav")},
                  L"The operation of dragging a folder is not supported||icon_tip"},
             Case{"a text file", {data.Path("notes.txt")},
                  L"Please add a supported file format!!||icon_tip"},
         }) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        Drop(area, c.files);
        // A refused drop starts no job.
        EXPECT_FALSE(main.History().IsBusy());
        EXPECT_EQ(toasts, std::vector<SStringW>{c.toast});
    }
    toasts.clear();
    Drop(area, {data.Path("fake.mp3")});
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(toasts.size(), 1u);
    // rfind from position 0 checks only that the toast starts with this text. The rest of the
    // message is not fixed.
    EXPECT_EQ(toasts[0].rfind(L"Failed to read the file", 0), 0u);
    EXPECT_TRUE(doc().File().GetPath().empty());

    // A drop while a job holds the pool starts no import behind it, which
    // would replace the job's audio without a word.
    auto job = std::make_shared<BlockingTask>();
    main.History().AddTask(L"held", job);
    // Dropping after the job has started puts the drop in the window where the job holds the pool.
    job->started.wait(); // before any progress puts the cover up
    Drop(area, {data.Path("a.wav")});
    job->release.count_down();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(doc().File().GetPath().empty()) << "the dropped file came in behind the job";

    Drop(area, {data.Path("b.wav")});
    ASSERT_TRUE(WaitIdle());
    // Once the job is gone, a drop imports again: b.wav holds one second of frames.
    EXPECT_EQ(FileFrames(), std::uint64_t(kTestRate));
}
