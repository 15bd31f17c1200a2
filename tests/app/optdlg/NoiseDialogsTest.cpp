/*
 * Tests SDlgNyquist and SDlgOptReduceNoice through clicks, typing, focus changes and slider drags.
 * They check the held ranges, the edit and slider pairing, and the values that reach the caller on
 * each exit. The noise dialog writes to the NoiseReductionSettings it is given. Whether doProfile
 * is 0 decides which buttons it offers and which code its exits return.
 */
#include "../AppUi.h"
#include "OptDlgTestUtil.h"
#include "app/optdlg/OptionText.h"
#include "app/optdlg/SDlgNyquist.h"
#include "app/optdlg/SDlgOptReduceNoice.h"
#include "engine/effects/NoiseReductionSettings.h"

#include <gtest/gtest.h>

namespace {
class NoiseDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { InitProgramUi(); }
};

TEST_F(NoiseDialogsTest, VoiceRemovalKeepsItsBandWithinRange) {
    // Closed untouched, the dialog returns its starting band of 120 to 9000.
    SDlgNyquist untouched;
    EXPECT_EQ(RunModal(untouched, [&] { Click(untouched, L"btn_ok"); }), 1);
    EXPECT_EQ(untouched.LowCut(), 120.0);
    EXPECT_EQ(untouched.HighCut(), 9000.0);

    SDlgNyquist dlg;
    EXPECT_EQ(
        RunModal(dlg,
                 [&] {
                     // 30000 is held to 24000, and the paired slider moves to the held value.
                     TypeAndLeave(dlg, L"low_edit", L"30000");
                     EXPECT_EQ(TextOf(dlg, L"low_edit"), L"24000.0");
                     EXPECT_EQ(dlg.FindChildByName2<SSliderBar>(L"bar_low")->GetValue(), 24000);
                     // "abc" holds no number, so the field keeps its previous 9000.0.
                     TypeAndLeave(dlg, L"high_edit", L"abc");
                     EXPECT_EQ(TextOf(dlg, L"high_edit"), L"9000.0");
                     Type(dlg, L"high_edit", L"0");
                     EXPECT_EQ(TextOf(dlg, L"high_edit"), L"0") << "waits as typed";
                     // Clearing focus tidies the waiting "0" up to 1.0, the least allowed.
                     dlg.SetFocus(nullptr);
                     EXPECT_EQ(TextOf(dlg, L"high_edit"), L"1.0");
                     TypeAndLeave(dlg, L"qiangdu_edit", L"600");
                     EXPECT_EQ(TextOf(dlg, L"qiangdu_edit"), L"500.0");
                     EXPECT_EQ(dlg.FindChildByName2<SSliderBar>(L"bar_qiangdu")->GetValue(), 100);
                     Click(dlg, L"btn_ok");
                 }),
        1);
    // Each cut is held to its own range, so the low cut of 24000 and the high cut of 1.0 are
    // returned just as they were shown.
    EXPECT_EQ(dlg.LowCut(), 24000.0);
    EXPECT_EQ(dlg.HighCut(), 1.0);
}

TEST_F(NoiseDialogsTest, VoiceRemovalSlidersWriteTheirEdits) {
    SDlgNyquist dlg;
    // Created without a modal run, so sliders can be dragged and read directly.
    ASSERT_NE(dlg.Create(), 0u);
    int pos = DragSlider(dlg, L"bar_qiangdu", 10);
    // The edit shows the slider position reached, times 0.5, to two decimals.
    EXPECT_EQ(TextOf(dlg, L"qiangdu_edit"), FormatNumber("%.2f", pos * 0.5));
    pos = DragSlider(dlg, L"bar_low", 3000);
    EXPECT_EQ(TextOf(dlg, L"low_edit"), FormatNumber("%.1f", pos));
    EXPECT_EQ(dlg.LowCut(), pos);
}

TEST_F(NoiseDialogsTest, WithoutAProfileOnlyTheCaptureIsOffered) {
    NoiseReductionSettings settings;
    // Left with its default doProfile, the settings hold no profile, so Reduce is disabled and the
    // profile text stays hidden.
    SDlgOptReduceNoice dlg(&settings, L"Current Noise Profile:00:01.00 - 00:02.00");
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           EXPECT_TRUE(dlg.FindChildByName(L"btn_Reduce")->IsDisabled());
                           EXPECT_FALSE(dlg.FindChildByName(L"time_txt")->IsVisible());
                           EXPECT_EQ(TextOf(dlg, L"btn_GetPro"), L"Get Noise Profile");
                           // A click on the disabled button leaves the dialog running.
                           Click(dlg, L"btn_Reduce"); // disabled: nothing
                           EXPECT_TRUE(dlg.IsModalRunning());
                           TypeAndLeave(dlg, L"NoiseGain_edit", L"60");
                           EXPECT_EQ(TextOf(dlg, L"NoiseGain_edit"), L"48");
                           TypeAndLeave(dlg, L"Sensitivity_edit", L"30");
                           EXPECT_EQ(TextOf(dlg, L"Sensitivity_edit"), L"24.00");
                           // The sensitivity slider holds twice the edit's 24.00.
                           EXPECT_EQ(
                               dlg.FindChildByName2<SSliderBar>(L"Sensitivity_slider")->GetValue(),
                               48);
                           // Capture ends the dialog with kCaptureCode and still writes the edited
                           // values; FreqSmoothing was not touched and keeps its 3.
                           Click(dlg, L"btn_GetPro");
                       }),
              SDlgOptReduceNoice::kCaptureCode);
    EXPECT_EQ(settings.noiseGain, 48.0);
    EXPECT_EQ(settings.sensitivity, 24.0);
    EXPECT_EQ(settings.freqSmoothingBands, 3.0);
}

TEST_F(NoiseDialogsTest, AfterACaptureReduceTakesTheValuesShown) {
    NoiseReductionSettings settings;
    // A doProfile of 0 marks a captured profile, which enables Reduce and shows the profile text.
    settings.doProfile = 0;
    SDlgOptReduceNoice dlg(&settings, L"Current Noise Profile:00:01.00 - 00:02.00");
    EXPECT_EQ(
        RunModal(dlg,
                 [&] {
                     EXPECT_FALSE(dlg.FindChildByName(L"btn_Reduce")->IsDisabled());
                     EXPECT_TRUE(dlg.FindChildByName(L"time_txt")->IsVisible());
                     EXPECT_EQ(TextOf(dlg, L"time_txt"),
                               L"Current Noise Profile:00:01.00 - 00:02.00");
                     EXPECT_EQ(TextOf(dlg, L"btn_GetPro"), L"Reacquire Noise Profile");
                     int pos = DragSlider(dlg, L"Sensitivity_slider", 13);
                     EXPECT_EQ(TextOf(dlg, L"Sensitivity_edit"), FormatNumber("%.2f", pos * 0.5));
                     Type(dlg, L"FreqSmoothing_edit", L"ab"); // no number: the slider goes to 0
                     Type(dlg, L"NoiseGain_edit", L"");       // none: the slider's 0
                     Click(dlg, L"btn_Reduce");
                 }),
        SDlgOptReduceNoice::kReduceCode);
    EXPECT_EQ(settings.freqSmoothingBands, 0.0);
    EXPECT_EQ(settings.noiseGain, 0.0);
    // At least 6.5, half of the slider target 13; the drag may reach a different position.
    EXPECT_GE(settings.sensitivity, 6.5);
}

// Cancel ends with code 0 and leaves noiseGain at 12, though 30 was typed.
TEST_F(NoiseDialogsTest, CancelLeavesTheSettings) {
    NoiseReductionSettings settings;
    SDlgOptReduceNoice dlg(&settings, L"");
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Type(dlg, L"NoiseGain_edit", L"30");
                           Click(dlg, L"btn_cancel");
                       }),
              0);
    EXPECT_EQ(settings.noiseGain, 12.0);
}
} // namespace
