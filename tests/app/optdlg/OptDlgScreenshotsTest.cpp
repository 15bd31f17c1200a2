// Pictures of the option dialogs as real windows; these cases run only when
// TME_SCREENSHOT_DIR names a folder (scripts/screenshots.sh, under Xvfb).
#include "../AppUi.h"
#include "../ScreenGrab.h"
#include "OptDlgTestUtil.h"
#include "app/optdlg/SDlgChangePitch.h"
#include "app/optdlg/SDlgChangeSound.h"
#include "app/optdlg/SDlgChangeSpeed.h"
#include "app/optdlg/SDlgChangeTempo.h"
#include "app/optdlg/SDlgInsertAudio.h"
#include "app/optdlg/SDlgMix.h"
#include "app/optdlg/SDlgNyquist.h"
#include "app/optdlg/SDlgOptReduceNoice.h"
#include "app/optdlg/SDlgTipH.h"
#include "engine/document/CWaveDoc.h"
#include "engine/effects/NoiseReductionSettings.h"

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class ScreenshotsOptionDialogs : public ::testing::Test {
protected:
    // Runs before each case. When no folder is named, the case is skipped before any UI is set up,
    // so ordinary test runs open no windows.
    void SetUp() override {
        m_dir = ScreenshotDir();
        if (m_dir.isEmpty())
            GTEST_SKIP() << "TME_SCREENSHOT_DIR is not set";
        InitProgramUi();
    }
    // Runs the dialog, lets the X server draw it, saves what the screen shows there.
    void Shoot(SDlgBase& dlg, const QString& name, const std::function<void()>& prepare = {}) {
        // The prepare steps and the capture both run inside the dialog's modal loop. EndDialog(0)
        // closes the dialog once the picture is saved, and RunModal closes it if a step fails
        // earlier.
        RunModal(dlg, [&] {
            if (prepare)
                prepare();
            // The capture waits until the window is exposed, so it is mapped on screen. The second
            // spin has a condition that never turns true, so it only keeps handling events,
            // including pending paints, until its limit of 300 runs out.
            SpinUntil([&] { return dlg.Widget()->windowHandle()->isExposed(); });
            SpinUntil([] { return false; }, 300);
            // The file is the folder plus "/opt_", the name and ".png", for example opt_pitch.png.
            // A failed save is only an EXPECT, so the remaining dialogs are still shot.
            EXPECT_TRUE(SaveScreenArea(dlg.GetWindowRect(), m_dir + QStringLiteral("/opt_") + name +
                                                                QStringLiteral(".png")));
            dlg.EndDialog(0);
        });
    }
    QString m_dir;
};

TEST_F(ScreenshotsOptionDialogs, EveryDialog) {
    // A two-second, half-scale stereo tone at 441 Hz and 44100 Hz. The selection 0..44099 is its
    // first 44100 frames, one second, which gives the pitch and tempo dialogs a real selection to
    // show.
    CToneFile tone(441, 0.5, 44100, 2, 2.0);
    CWaveDoc doc;
    doc.OpenPcm(tone.Path().wstring(), 44100, 2);
    doc.SetSelection(0, 44099);
    SDlgChangePitch pitch(doc);
    Shoot(pitch, "pitch");
    SDlgChangeSound sound(L"00:01.00");
    Shoot(sound, "volume");
    SDlgChangeSpeed speed;
    // The list entries are chosen before the capture, so the picture shows the chosen items.
    Shoot(speed, "speed", [&] {
        Choose(speed, L"from_rpm_combo", 0);
        Choose(speed, L"to_rpm_combo", 3); // "Not Available", the longest item
    });
    SDlgChangeTempo tempo(doc);
    Shoot(tempo, "tempo");
    SDlgNyquist nyquist;
    Shoot(nyquist, "voice_removal");
    // The widest texts of the fixed ranges, typed beyond the range and tidied on leaving.
    SDlgChangePitch pitchWidest(doc);
    Shoot(pitchWidest, "pitch_widest",
          [&] { TypeAndLeave(pitchWidest, L"percent_change_edit", L"600"); });
    SDlgChangeTempo tempoWidest(doc);
    Shoot(tempoWidest, "tempo_widest",
          [&] { TypeAndLeave(tempoWidest, L"percent_change_edit", L"600"); });
    SDlgNyquist nyquistWidest;
    Shoot(nyquistWidest, "voice_removal_widest", [&] {
        TypeAndLeave(nyquistWidest, L"low_edit", L"30000");
        TypeAndLeave(nyquistWidest, L"qiangdu_edit", L"-200");
    });
    NoiseReductionSettings settings;
    SDlgOptReduceNoice noise(&settings, L"");
    Shoot(noise, "noise_first");
    // The second noise dialog is shot with doProfile set to 0 and a non-empty profile text, unlike
    // the first shot.
    settings.doProfile = 0;
    SDlgOptReduceNoice noise2(&settings, L"Current Noise Profile:00:01.00 - 00:02.50");
    Shoot(noise2, "noise_profile");
    SDlgInsertAudio insert;
    Shoot(insert, "insert");
    SDlgMix mix;
    Shoot(mix, "mix");
    SDlgMix mixClip;
    // radio_1 is clicked before the capture, so the picture shows that option chosen.
    Shoot(mixClip, "mix_clip", [&] { Click(mixClip, L"radio_1"); });
    // Index 3 is not shot. Index 5 is given a web address as its first text, and the others a
    // plain message.
    for (int index : {0, 1, 2, 4, 5}) {
        SDlgTipH tip(index, index == 5 ? L"https://example.org/" : L"The file could not be read.",
                     L"Please try another file.", L"Tips", L"确认", L"取消");
        Shoot(tip, QStringLiteral("tip_%1").arg(index));
    }
}
// The focus mark round each kind of control the kit draws, as Tab leaves it.
TEST_F(ScreenshotsOptionDialogs, FocusMarks) {
    // Each pair is a picture name and a control name; the picture is saved as focus_ plus the
    // name, so btn_ok gives focus_ok.
    const std::pair<const char*, const wchar_t*> marks[] = {
        {"option", L"radio_2"}, {"folder", L"btn_select"}, {"slider", L"sliderbar"},
        {"ok", L"btn_ok"},      {"cancel", L"btn_cancel"},
    };
    for (const auto& [name, control] : marks) {
        // A fresh mix dialog for each control, so each picture shows only one focused control.
        SDlgMix mix;
        Shoot(mix, QStringLiteral("focus_") + name, [&] {
            // The control is focused only after the window is active. FocusForTyping(true) gives
            // it the focus that typing would, as a Tab press does.
            SpinUntil([&] { return mix.Widget()->isActiveWindow(); });
            mix.FindChildByName(control)->FocusForTyping(true);
        });
    }
}
} // namespace
