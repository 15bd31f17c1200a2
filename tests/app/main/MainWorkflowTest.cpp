// Every command of the edit table on every selection a person makes, with the
// mouse and the keys in the real main window: the working file against what
// the edit must give, worked out here from the samples; then Undo, and an
// export of the edited audio.
#include "../optdlg/OptDlgTestUtil.h"
#include "MainCommandFixture.h"
#include "app/SaveDialogActions.h"
#include "engine/codec/CAudioCodec.h"
#include "foundation/TextConvert.h"
#include "kit/KitTestApp.h"
#include "view/SCtrlTrack.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>
#include <filesystem>

namespace {
namespace fs = std::filesystem;
namespace save = SaveDialog;

// Worked out: 0.10 s is 2205 frames, 0.15 s rounds 3307.5 up to 3308, and 0.05 s rounds 1102.5 up
// to 1103, so frames 9922 to 11024 are the silent tail.
constexpr int kRate = 22050;
constexpr std::size_t kN = 11025; // half a second
// Silent stretches: 0.10 s to 0.15 s, and the last 0.05 s.
constexpr std::size_t kGapFirst = 2205, kGapEnd = 3308, kTailGap = 1103;
// About 0.05 s of audio in insert.wav.
constexpr std::size_t kInsertFrames = 1103;
constexpr std::size_t kNoiseWindow = 2048; // the default analysis window
constexpr int kWav = 1;                    // item of the export dialog's format list

// 440 Hz at 12000 on the left, 660 Hz at 9000 on the right, with the gaps left at zero.
Samples MakeSource() {
    Samples s(kN * 2);
    for (std::size_t i = 0; i < kN; ++i) {
        if ((i >= kGapFirst && i < kGapEnd) || i >= kN - kTailGap)
            continue;
        s[i * 2] = std::int16_t(std::sin(2 * M_PI * 440 * double(i) / kRate) * 12000);
        s[i * 2 + 1] = std::int16_t(std::sin(2 * M_PI * 660 * double(i) / kRate) * 9000);
    }
    return s;
}

// Frames first to first + frames - 1, two samples each.
Samples Slice(const Samples& s, std::size_t first, std::size_t frames) {
    return {s.begin() + std::ptrdiff_t(first * 2),
            s.begin() + std::ptrdiff_t((first + frames) * 2)};
}

// s with frames first .. last replaced by body.
Samples Splice(const Samples& s, std::size_t first, std::size_t last, const Samples& body) {
    // last is inclusive; the tail starts at last + 1. An empty body makes a cut, and first = last
    // = 0 replaces only frame 0.
    Samples out = Slice(s, 0, first);
    out.insert(out.end(), body.begin(), body.end());
    const Samples tail = Slice(s, last + 1, Frames(s) - last - 1);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// s with body put in before frame at.
Samples Inserted(const Samples& s, std::size_t at, const Samples& body) {
    // at is a frame; at 0 puts body before all of s.
    Samples out = s;
    out.insert(out.begin() + std::ptrdiff_t(at * 2), body.begin(), body.end());
    return out;
}

// The selection the edit works on, and a clip copied before it was made.
struct Given {
    Samples source;
    // last is the last selected frame, inclusive: s = 10 and last = 19 give n() = 10.
    std::size_t s = 0, last = 0;
    Samples clip;
    std::size_t n() const { return last - s + 1; }
    Samples Selected() const { return Slice(source, s, n()); }
};

Samples MixedWith(const Given& g, const Samples& other) {
    Samples body = g.Selected();
    // Only the shorter length is mixed; frames of the selection past the other audio stay as they
    // were.
    for (std::size_t i = 0; i < std::min(body.size(), other.size()); ++i)
        body[i] = std::int16_t(body[i] + other[i]); // the tones never reach full scale
    return Splice(g.source, g.s, g.last, body);
}

Samples Faded(const Given& g, bool in) {
    Samples body = g.Selected();
    const auto n = float(g.n());
    for (std::size_t f = 0; f < g.n(); ++f) {
        // A fade in runs from gain 0 at the first frame to (n-1)/n at the last; a fade out from 1
        // down to 1/n. The cast truncates toward zero.
        const float gain = float(in ? f : g.n() - f) / n;
        for (int c = 0; c < 2; ++c)
            body[f * 2 + std::size_t(c)] = std::int16_t(float(body[f * 2 + std::size_t(c)]) * gain);
    }
    return Splice(g.source, g.s, g.last, body);
}

// Runs of at least a millisecond in which both channels stay under 10 go.
Samples WithoutSilence(const Given& g) {
    // 22050 × 0.001 is 22.05, so runs of 22 frames or more are taken out.
    const auto minimumRun = std::size_t(float(kRate) * 0.001f);
    const Samples sel = g.Selected();
    Samples body, run;
    const auto flush = [&] {
        if (run.size() / 2 < minimumRun)
            body.insert(body.end(), run.begin(), run.end());
        run.clear();
    };
    for (std::size_t f = 0; f < g.n(); ++f) {
        const bool silent = std::abs(sel[f * 2]) < 10 && std::abs(sel[f * 2 + 1]) < 10;
        // A loud frame ends the run so far, which is put back only if it is under 22 frames long.
        if (!silent)
            flush();
        Samples& to = silent ? run : body;
        to.push_back(sel[f * 2]);
        to.push_back(sel[f * 2 + 1]);
    }
    // The last flush handles a run that reaches the selection's end, such as the silent tail.
    flush();
    return Splice(g.source, g.s, g.last, body);
}

Samples AtHalfVolume(const Given& g) {
    Samples body = g.Selected();
    for (std::int16_t& x : body)
        x = std::int16_t((127 * x + 128) >> 8);
    return Splice(g.source, g.s, g.last, body);
}

// The edited frames of after, when everything around the selection is as it was.
Samples Body(const Given& g, const Samples& after) {
    // The frames after the selection must be unchanged, as must the first s frames; what lies
    // between them is the edited body.
    const std::size_t tail = kN - g.last - 1;
    EXPECT_GE(Frames(after), g.s + tail);
    // Returning empty here keeps Frames(after) - g.s - tail from wrapping around below.
    if (Frames(after) < g.s + tail)
        return {};
    EXPECT_TRUE(SameFrames(after, 0, g.source, 0, g.s)) << "head";
    EXPECT_TRUE(SameFrames(after, Frames(after) - tail, g.source, g.last + 1, tail)) << "tail";
    return Slice(after, g.s, Frames(after) - g.s - tail);
}

// A stretched or shifted selection: about frames long, at about the level it had.
void ExpectReshaped(const Given& g, const Samples& after, double frames) {
    const Samples body = Body(g, after);
    // Allows 2 % plus 128 frames: halving 11025 frames allows 5512.5 ± 238.
    EXPECT_NEAR(double(Frames(body)), frames, frames / 50 + 128);
    // The level is compared only on selections of one analysis window or more.
    if (g.n() < kNoiseWindow)
        return;
    const Samples sel = g.Selected();
    for (int c : {0, 1})
        EXPECT_NEAR(Rms(body, 0, Frames(body), c) / Rms(sel, 0, g.n(), c), 1.0, 0.25) << c;
}

void ExpectVoiceRemoved(const Given& g, const Samples& after) {
    const Samples body = Body(g, after);
    ASSERT_EQ(Frames(body), g.n());
    Samples difference(g.n());
    std::size_t unequal = 0;
    for (std::size_t f = 0; f < g.n(); ++f) {
        unequal += body[f * 2] != body[f * 2 + 1];
        // The difference kept here is (L - R) / 2 for each frame.
        difference[f] = std::int16_t((g.source[(g.s + f) * 2] - g.source[(g.s + f) * 2 + 1]) / 2);
    }
    EXPECT_EQ(unequal, 0u) << "both channels hold the same";
    if (g.n() >= kNoiseWindow) { // what both channels share is gone, their difference stays
        double power = 0;
        for (std::int16_t d : difference)
            power += double(d) * d;
        // The expected RMS is the difference's RMS times 2 · 1/√2, compared within 10 %.
        const double expected = std::sqrt(power / double(g.n())) * 2 * M_SQRT1_2;
        EXPECT_NEAR(Rms(body, 0, g.n(), 0) / expected, 1.0, 0.1);
    }
}

void ExpectNoiseReduced(const Given& g, const Samples& after) {
    const Samples body = Body(g, after);
    ASSERT_EQ(Frames(body), g.n());
    const Samples sel = g.Selected();
    // Each channel's RMS must fall below half of what it was.
    for (int c : {0, 1}) // the profile was the selection itself: about 12 dB less
        EXPECT_LT(Rms(body, 0, g.n(), c), 0.5 * Rms(sel, 0, g.n(), c)) << c;
}

class MainWorkflowTest : public MainCommandTest {
protected:
    enum class Shape { kAll, kMiddlePastTheEnd, kStartToMiddle, kLastFrame };

    void SetUp() override {
        MainCommandTest::SetUp();
        // IDCANCEL answers the success box after each export, so no folder is opened.
        boxAnswer = IDCANCEL; // the export box opens no folder
        source = MakeSource();
        ASSERT_TRUE(WriteSamplesWav(data.Path("song.wav"), kRate, 2, source));
        Samples insert(kInsertFrames * 2);
        for (std::size_t i = 0; i < insert.size(); ++i)
            insert[i] = std::int16_t(3000 - std::int16_t(i % 600) * 10);
        ASSERT_TRUE(WriteSamplesWav(data.Path("insert.wav"), kRate, 2, insert));
        inserted = insert;
        ASSERT_TRUE(Import(data.Path("song.wav")));
        // The working file of the import must equal the source sample for sample.
        ASSERT_EQ(Working(), source);
        // Kept so ZoomBackOut can return to the zoom that fits the file.
        fitZoom = main.Document()->GetZoom();
        files.folder = data.WidePath("out");
    }

    SCtrlTrack* Track() { return main.FindChildByName2<SCtrlTrack>(L"audiotrack"); }
    QRect Content() { return Track()->GetClientRect(); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(main.Widget(), &press);
    }
    void Drag(QPoint from, QPoint to) {
        SendMouse(main.Widget(), QEvent::MouseButtonPress, from);
        SendMouse(main.Widget(), QEvent::MouseMove, to);
        SendMouse(main.Widget(), QEvent::MouseButtonRelease, to);
    }
    std::pair<std::int64_t, std::int64_t> Selection() {
        const std::int64_t a = main.Document()->GetSelStart(), b = main.Document()->GetSelEnd();
        return {std::min(a, b), std::max(a, b)};
    }

    // Zoomed in to one frame a pixel and wheeled to the end, the last frame is
    // pressed and the mouse taken past the right edge.
    void SelectLastFrame() {
        // Zooms in until a click no longer changes the zoom.
        for (float zoom = 0; zoom != main.Document()->GetZoom();) {
            zoom = main.Document()->GetZoom();
            Click(L"btn_track_big");
        }
        const QPoint middle = Content().center();
        // Wheels until the scroll position stops moving, which is at the end.
        for (std::int64_t pos = -1; pos != Track()->GetScroll().pos;) {
            pos = Track()->GetScroll().pos;
            SendWheel(main.Widget(), middle, 120 * 200);
        }
        // At one frame a pixel, frame kN - 1 stands at the left edge plus kN - 1 - pos.
        const int x = Content().left() + int(std::int64_t(kN) - 1 - Track()->GetScroll().pos);
        Drag({x, middle.y()}, {Content().right() + 40, middle.y()});
    }
    void Make(Shape shape) {
        const QPoint middle = Content().center();
        switch (shape) {
        case Shape::kAll:
            Key(Qt::Key_A);
            break;
        case Shape::kMiddlePastTheEnd:
            Drag(middle, {Content().right() + 40, middle.y()});
            break;
        case Shape::kStartToMiddle:
            Drag(middle, {Content().left() - 40, middle.y()});
            break;
        case Shape::kLastFrame:
            SelectLastFrame();
            break;
        }
    }
    // What each shape must come to, in the document's own selection.
    void ExpectShape(Shape shape) {
        // b is one past the last selected frame, so a selection of all frames ends at kN.
        const auto [a, b] = Selection();
        const std::int64_t n = kN;
        switch (shape) {
        case Shape::kAll:
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, n);
            // 11025 frames at 22050 Hz is 0.50 s.
            EXPECT_EQ(Text(L"sele_time"), L"00:00.50");
            break;
        case Shape::kMiddlePastTheEnd:
            EXPECT_GT(a, 0);
            // The start must fall before the silent tail, so the selection holds sound.
            EXPECT_LT(a, n - std::int64_t(kTailGap));
            EXPECT_EQ(b, n);
            break;
        case Shape::kStartToMiddle:
            EXPECT_EQ(a, 0);
            // The end must lie past the first silent stretch, so the selection holds it whole.
            EXPECT_GT(b, std::int64_t(kGapEnd));
            EXPECT_LT(b, n);
            break;
        case Shape::kLastFrame:
            EXPECT_EQ(a, n - 1);
            EXPECT_EQ(b, n);
            break;
        }
    }
    void ZoomBackOut() {
        // At most 100 clicks, so a zoom that never reaches fitZoom ends in the failed check below.
        for (int i = 0; i < 100 && main.Document()->GetZoom() < fitZoom; ++i)
            Click(L"btn_track_small");
        EXPECT_EQ(main.Document()->GetZoom(), fitZoom);
    }

    // Frames of the audio as exported to wav; 0 when nothing came out.
    std::uint64_t ExportedFrames(const std::wstring& name) {
        // Cleared so exactly one box, the success box, is counted for this export.
        boxes.clear();
        save::Answer([&] { Click(L"btn_save"); },
                     {save::Click(L"btn_select"), save::Choose(L"type_cb", kWav), save::Type(name),
                      save::Click(L"btn_ok")});
        EXPECT_TRUE(WaitIdle());
        EXPECT_EQ(boxes.size(), 1u);
        const std::wstring file =
            data.WidePath("out") + L"/TallowmereAudioEditor/" + name + L".wav";
        const std::wstring pcm = data.WidePath("exported.pcm");
        CAudioCodec codec;
        const CMediaInfo info = codec.DecodeToRawPcm(file, pcm, false);
        // Decoded raw PCM has 4 bytes a frame, two channels of 16 bits; 0 when nothing could be
        // decoded.
        return info.decoded ? fs::file_size(WideToUtf8(pcm)) / 4 : 0;
    }
    void UndoAll() {
        // Ctrl+Z until the index falls below 0; each step must lower it, so a stuck undo stops the
        // test instead of looping forever.
        while (main.History().GetIndex() >= 0) {
            const int index = main.History().GetIndex();
            Key(Qt::Key_Z);
            ASSERT_TRUE(WaitIdle());
            ASSERT_LT(main.History().GetIndex(), index);
        }
    }

    // The clip copied before the selection is made: the first pixels, dragged over.
    void CopyTheStart(Given& g) {
        const QPoint from(Content().left(), Content().center().y());
        // A 10-pixel drag from the left edge; the selection must start at frame 0, and the clip is
        // frames 0 to b inclusive.
        Drag(from, from + QPoint(10, 0));
        const auto [a, b] = Selection();
        ASSERT_EQ(a, 0);
        g.clip = Slice(source, 0, std::size_t(b) + 1);
        Key(Qt::Key_C);
    }

    Samples source, inserted;
    float fitZoom = 0;
};

struct Edit {
    const char* name;
    bool copiesTheStart;       // a clip of the first frames is copied before the selection is made
    std::function<void()> run; // the command, on the selection made
    std::function<void(const Given&, const Samples& after)> check;
    bool capturesNoise = false; // refused, and told, under one analysis window
};

} // namespace

TEST_F(MainWorkflowTest, EveryCommandOnEverySelection) {
    // Tempo, pitch and rate are told apart by how long and how loud they leave
    // the selection; everything else is known to the sample.
    const auto exact = [](Samples (*expected)(const Given&)) {
        return [expected](const Given& g, const Samples& after) {
            EXPECT_TRUE(after == expected(g)) << Frames(after) << " frames";
        };
    };
    const auto key = [this](int k) { return [this, k] { Key(k); }; };
    const auto click = [this](const wchar_t* b) { return [this, b] { Click(b); }; };
    const auto dialog = [this](const wchar_t* b, Answer a) {
        return [this, b, a] { EXPECT_TRUE(Command(b, a)); };
    };
    const auto silence = [](SHostWnd& dlg) {
        ::Click(dlg, L"radio_1");
        ::Type(dlg, L"edit_spin", L"00:00.10");
        ::Click(dlg, L"btn_ok");
    };
    const auto clipMode = [](SHostWnd& dlg) {
        ::Click(dlg, L"radio_1");
        ::Click(dlg, L"btn_ok");
    };
    const std::wstring insertFile = data.WidePath("insert.wav");
    const Samples insert = inserted;
    const Edit edits[] = {
        {"cut", false, key(Qt::Key_X),
         exact([](const Given& g) { return Splice(g.source, g.s, g.last, {}); })},
        {"trim", false, key(Qt::Key_S), exact([](const Given& g) { return g.Selected(); })},
        {"copy, then paste over the first frame", false,
         [this] {
             // Copies the selection, zooms out, and clicks at the left edge so the selection is
             // frame 0 alone before pasting.
             Key(Qt::Key_C);
             ZoomBackOut(); // the whole audio in view
             const QPoint first(Content().left(), Content().center().y());
             SendMouse(main.Widget(), QEvent::MouseButtonPress, first);
             SendMouse(main.Widget(), QEvent::MouseButtonRelease, first);
             ASSERT_EQ(Selection(), std::make_pair(std::int64_t(0), std::int64_t(0)));
             Key(Qt::Key_V);
         },
         exact([](const Given& g) { return Splice(g.source, 0, 0, g.Selected()); })},
        {"paste the copied start", true, key(Qt::Key_V),
         [](const Given& g, const Samples& after) {
             EXPECT_TRUE(after == Splice(g.source, g.s, g.last, g.clip));
         }},
        {"fade in", false, click(L"btn_fadein"),
         exact([](const Given& g) { return Faded(g, true); })},
        {"fade out", false, click(L"btn_fadeout"),
         exact([](const Given& g) { return Faded(g, false); })},
        {"remove silence", false, click(L"btn_truncsilent"), exact(WithoutSilence)},
        {"insert silence", false, dialog(L"btn_insert_audio", silence),
         exact([](const Given& g) { return Inserted(g.source, g.s, Samples(2205 * 2, 0)); })},
        {"insert a file", false, dialog(L"btn_insert_audio", ChooseFile(files, insertFile)),
         [insert](const Given& g, const Samples& after) {
             EXPECT_TRUE(after == Inserted(g.source, g.s, insert));
         }},
        {"mix the copied start", true, dialog(L"btn_mix", clipMode),
         [](const Given& g, const Samples& after) { EXPECT_TRUE(after == MixedWith(g, g.clip)); }},
        {"mix a file", false, dialog(L"btn_mix", ChooseFile(files, insertFile)),
         [insert](const Given& g, const Samples& after) {
             EXPECT_TRUE(after == MixedWith(g, insert));
         }},
        {"volume 50 %", false, dialog(L"btn_changesound", TypeAndConfirm(L"pencent", L"50")),
         exact(AtHalfVolume)},
        {"rate +100 %", false, dialog(L"btn_changespeed", TypeAndConfirm(L"percent_edit", L"100")),
         [](const Given& g, const Samples& after) { ExpectReshaped(g, after, g.n() / 2.0); }},
        {"tempo +100 %", false,
         dialog(L"btn_changetempo", TypeAndConfirm(L"percent_change_edit", L"100")),
         [](const Given& g, const Samples& after) { ExpectReshaped(g, after, g.n() / 2.0); }},
        {"pitch +12", false, dialog(L"btn_changepitch", TypeAndConfirm(L"semitones_change", L"12")),
         [](const Given& g, const Samples& after) { ExpectReshaped(g, after, double(g.n())); }},
        {"voice removal", false, dialog(L"btn_nyquist", Press(L"btn_ok")), ExpectVoiceRemoved},
        {"noise capture, then reduce", false,
         [this] {
             // A capture on a selection too short for a window leaves a toast, and then the reduce
             // step is skipped.
             EXPECT_TRUE(Command(L"btn_noise", Press(L"btn_GetPro")));
             ASSERT_TRUE(WaitIdle());
             if (toasts.empty()) {
                 EXPECT_TRUE(Command(L"btn_noise", Press(L"btn_Reduce")));
             }
         },
         ExpectNoiseReduced, true},
    };
    const std::pair<const char*, Shape> shapes[] = {
        {"select all", Shape::kAll},
        {"a drag from the middle past the right edge", Shape::kMiddlePastTheEnd},
        {"a drag from the middle past the left edge", Shape::kStartToMiddle},
        {"the last frame alone", Shape::kLastFrame}};
    int exports = 0;
    // Every edit meets every shape: 17 edits times 4 shapes, each followed by an export and a full
    // undo.
    for (const Edit& edit : edits)
        for (const auto& [shapeName, shape] : shapes) {
            SCOPED_TRACE(std::string(edit.name) + " on " + shapeName);
            Given g;
            g.source = source;
            // The clip is copied first, since the copy needs its own selection at the start.
            if (edit.copiesTheStart)
                CopyTheStart(g);
            Make(shape);
            ExpectShape(shape);
            const auto [a, b] = Selection();
            g.s = std::size_t(a);
            // Clamped to kN - 1 so last is inclusive: the last-frame shape gives a = 11024 and b =
            // 11025, so s = last = 11024 and n() = 1.
            g.last = std::min(std::size_t(b), kN - 1);
            // Cleared so that only this edit's toasts count.
            toasts.clear();
            edit.run();
            ASSERT_TRUE(WaitIdle());
            const Samples after = Working();
            // Noise capture under 2048 frames gives one toast and leaves the file as it was; only
            // the last-frame shape is that short.
            if (edit.capturesNoise && g.n() < kNoiseWindow) {
                ASSERT_EQ(toasts.size(), 1u);
                EXPECT_EQ(toasts[0].rfind(L"The selection is too short", 0), 0u);
                EXPECT_EQ(after, source);
            } else {
                EXPECT_TRUE(toasts.empty()) << WideToUtf8(toasts.empty() ? L"" : toasts.front());
                edit.check(g, after);
                // The exported wav must hold as many frames as the working file.
                EXPECT_EQ(ExportedFrames(L"edit" + std::to_wstring(++exports)), Frames(after));
            }
            UndoAll();
            EXPECT_TRUE(Working() == source) << "undo brings back every byte";
            // Zooming back out lets the next shape start from the fitted view that the last-frame
            // shape left.
            ZoomBackOut();
        }
}
