/*
 * Tests the volume, speed and tempo dialogs through their controls. The volume edit is held to
 * 0..200 and truncated, and the volume slider writes into it. In the speed dialog, the two
 * record-speed lists set the percent and multiplier and then follow typed values, choosing the
 * list pair that matches. In the tempo dialog, the selection length links percent, beats and
 * length. As in the pitch dialog, targets outside the range wait until the field is left.
 */
#include "../AppUi.h"
#include "OptDlgTestUtil.h"
#include "app/optdlg/OptionText.h"
#include "app/optdlg/SDlgChangeSound.h"
#include "app/optdlg/SDlgChangeSpeed.h"
#include "app/optdlg/SDlgChangeTempo.h"
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {
class RateDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { InitProgramUi(); }
    // Both helpers dereference the control without a check, so the name must exist in the dialog.
    static int ListSel(SHostWnd& dlg, const SStringW& name) {
        return dlg.FindChildByName2<SComboBox>(name)->GetCurSel();
    }
    static int SliderPos(SHostWnd& dlg, const SStringW& name) {
        return dlg.FindChildByName2<SSliderBar>(name)->GetValue();
    }
};

TEST_F(RateDialogsTest, VolumeEditIsLimitedAndTruncated) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        int volume;
    };
    // 250 is held to 200 and -5 to 0. 57.9 is truncated to 57, and unreadable text is refilled
    // with 100. After OK, Volume() equals the number shown.
    for (Case c : {Case{L"250", L"200", 200},
                   {L"-5", L"0", 0},
                   {L"57.9", L"57", 57},
                   {L"abc", L"100", 100}}) {
        SDlgChangeSound dlg(L"00:10.00");
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               // The time text given to the constructor appears in time_edit.
                               EXPECT_EQ(TextOf(dlg, L"time_edit"), L"00:10.00");
                               TypeAndLeave(dlg, L"pencent", c.typed);
                               EXPECT_EQ(TextOf(dlg, L"pencent"), c.shown);
                               Click(dlg, L"btn_ok");
                           }),
                  1);
        EXPECT_EQ(dlg.Volume(), c.volume) << WideToUtf8(c.typed);
    }
}

TEST_F(RateDialogsTest, VolumeSliderWritesTheEdit) {
    SDlgChangeSound dlg(L"");
    ASSERT_NE(dlg.Create(), 0u);
    int pos = DragSlider(dlg, L"bar_volume", 50);
    // The edit shows the slider's value as a whole number, and Volume() follows it.
    EXPECT_EQ(TextOf(dlg, L"pencent"), std::to_wstring(pos));
    EXPECT_EQ(dlg.Volume(), pos);
}

TEST_F(RateDialogsTest, RecordSpeedsSetThePercentAndFollowIt) {
    SDlgChangeSpeed dlg;
    ASSERT_NE(dlg.Create(), 0u);
    // At first no record speed is chosen (-1) and the multiplier is 1.000.
    EXPECT_EQ(ListSel(dlg, L"from_rpm_combo"), -1);
    EXPECT_EQ(TextOf(dlg, L"multiplier_edit"), L"1.000");
    Choose(dlg, L"from_rpm_combo", 0);
    // The list pair 0 → 1 is a 35 % rise: multiplier 1.350, slider at 35, and a ratio of 100/135.
    Choose(dlg, L"to_rpm_combo", 1);
    EXPECT_EQ(TextOf(dlg, L"percent_edit"), L"35.00");
    EXPECT_EQ(TextOf(dlg, L"multiplier_edit"), L"1.350");
    EXPECT_EQ(SliderPos(dlg, L"percent_slider"), 35);
    EXPECT_FLOAT_EQ(dlg.Ratio(), float(100.0 / 135.0));

    struct Case {
        const wchar_t* field;
        const wchar_t* typed;
        int from, to;
        const wchar_t* percent;
        const wchar_t* multiplier;
    };
    // Typing 35 keeps the pair 0 → 1. A multiplier of 2.34 is +134 %, which matches the pair 0 →
    // 2. 7 is held to 6.000, +500 %. -42.32 matches 2 → 1. -95 is held to -90.0, a multiplier of
    // 0.100.
    const Case cases[] = {
        {L"percent_edit", L"35", 0, 1, L"35.0", L"1.350"},
        {L"multiplier_edit", L"2.34", 0, 2, L"134.00", L"2.340"},
        {L"multiplier_edit", L"7", 0, 3, L"500.00", L"6.000"},
        {L"percent_edit", L"-42.32", 2, 1, L"-42.3", L"0.577"},
        {L"percent_edit", L"-42.31", 2, 3, L"-42.3", L"0.577"}, // rounds away from 78 to 45
        {L"percent_edit", L"-95", 2, 3, L"-90.0", L"0.100"},
    };
    for (const Case& c : cases) {
        // Every case uses the same dialog, so each one starts from the lists and fields the
        // previous case left.
        TypeAndLeave(dlg, c.field, c.typed);
        EXPECT_EQ(ListSel(dlg, L"from_rpm_combo"), c.from) << WideToUtf8(c.typed);
        EXPECT_EQ(ListSel(dlg, L"to_rpm_combo"), c.to) << WideToUtf8(c.typed);
        EXPECT_EQ(TextOf(dlg, L"percent_edit"), c.percent) << WideToUtf8(c.typed);
        EXPECT_EQ(TextOf(dlg, L"multiplier_edit"), c.multiplier) << WideToUtf8(c.typed);
    }
}

TEST_F(RateDialogsTest, NoChangeMakesTheListsAgree) {
    SDlgChangeSpeed dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           // Both lists start on entry 3 here. A percent of 0 then moves both
                           // lists to entry 0, the slider to 0 and the multiplier to 1.000.
                           Choose(dlg, L"from_rpm_combo", 3);
                           const int pos = DragSlider(dlg, L"percent_slider", 20);
                           EXPECT_EQ(TextOf(dlg, L"percent_edit"), FormatNumber("%.2f", pos));
                           EXPECT_EQ(ListSel(dlg, L"to_rpm_combo"), 3);
                           Type(dlg, L"percent_edit", L"0");
                           EXPECT_EQ(SliderPos(dlg, L"percent_slider"), 0);
                           EXPECT_EQ(ListSel(dlg, L"from_rpm_combo"), 0);
                           EXPECT_EQ(ListSel(dlg, L"to_rpm_combo"), 0);
                           EXPECT_EQ(TextOf(dlg, L"multiplier_edit"), L"1.000");
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Percent(), 0.0);
}

TEST_F(RateDialogsTest, ASliderMovedAfterAnUnfinishedNumberWins) {
    SDlgChangeSpeed dlg;
    int pos = 0;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           // "0." is an unfinished number. The slider dragged after it decides the
                           // percent that the dialog returns.
                           Type(dlg, L"multiplier_edit", L"0.");
                           EXPECT_EQ(TextOf(dlg, L"multiplier_edit"), L"0.");
                           pos = DragSlider(dlg, L"percent_slider", 20);
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_GE(pos, 20);
    EXPECT_EQ(dlg.Percent(), pos);
}

TEST_F(RateDialogsTest, TempoLinksPercentBeatsAndLength) {
    CToneFile tone(440, 0.5, 44100, 1, 11.0);
    CWaveDoc doc;
    doc.OpenPcm(tone.Path().wstring(), 44100, 1);
    // The selection is given end first, yet the dialog reads 441000 frames, 10 s at 44100.
    doc.SetSelection(441000 - 1, 0); // ten seconds, dragged to the left
    SDlgChangeTempo dlg(doc);
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           EXPECT_EQ(TextOf(dlg, L"from_length"), L"10.000");
                           // 25 % faster turns 10 s into 10/1.25 = 8 s and 1 beat into 1.250. A
                           // length of 5 s is 10/5 = 2, so +100 %. 120 beats becomes 240, and 6000
                           // lies beyond 120 × 6, so it is held to 720 at +500 %.
                           Type(dlg, L"percent_change_edit", L"25");
                           EXPECT_EQ(TextOf(dlg, L"to_length"), L"8.000");
                           EXPECT_EQ(TextOf(dlg, L"to_bpm"), L"1.250");
                           Type(dlg, L"to_length", L"5");
                           EXPECT_EQ(TextOf(dlg, L"percent_change_edit"), L"100.000");
                           EXPECT_EQ(SliderPos(dlg, L"percent_change"), 100);
                           EXPECT_EQ(TextOf(dlg, L"to_bpm"), L"2.000");
                           Type(dlg, L"from_bpm", L"120");
                           EXPECT_EQ(TextOf(dlg, L"to_bpm"), L"240.000");
                           TypeAndLeave(dlg, L"to_bpm", L"6000");
                           EXPECT_EQ(TextOf(dlg, L"to_bpm"), L"720.000");
                           EXPECT_EQ(TextOf(dlg, L"percent_change_edit"), L"500.000");
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Percent(), 500.0);
}

TEST_F(RateDialogsTest, TempoPercentEditIsLimitedAndRefills) {
    SDlgChangeTempo dlg(CWaveDoc{});
    ASSERT_NE(dlg.Create(), 0u);
    TypeAndLeave(dlg, L"percent_change_edit", L"-200");
    EXPECT_EQ(TextOf(dlg, L"percent_change_edit"), L"-95.000");
    TypeAndLeave(dlg, L"percent_change_edit", L"x");
    EXPECT_EQ(TextOf(dlg, L"percent_change_edit"), L"-95.000");
    EXPECT_EQ(dlg.Percent(), -95.0);
}
// The target beats and length range as far as the percent does: a number
// outside changes nothing while it is typed, and once the field is left it is
// held to the range, the least target for one below it and the top for one above.
TEST_F(RateDialogsTest, TempoTargetsOutsideThePercentRangeWaitUntilLeft) {
    CToneFile tone(440, 0.5, 44100, 1, 11.0);
    CWaveDoc doc;
    doc.OpenPcm(tone.Path().wstring(), 44100, 1);
    doc.SetSelection(0, 441000 - 1); // ten seconds
    struct Case {
        const wchar_t* fromBpm; // null: as the dialog opens (1)
        const wchar_t* field;
        const wchar_t* typed;
        const wchar_t* shown;
        double percent;
    };
    // The percent range is ×0.05 (−95 %) to ×6 (+500 %). From 1 beat the targets run 0.050..6.000,
    // and from 120 they reach 720. From -2 the ends take the sign of the beats, so 5 ends at
    // -0.100, −95 %. A 10 s length runs 200.000..1.667, so lengths of 0 or less go to 1.667 and
    // 300 goes to 200.000.
    const Case cases[] = {
        {nullptr, L"to_bpm", L"-5", L"0.050", -95},
        {nullptr, L"to_bpm", L"0", L"0.050", -95},
        {nullptr, L"to_bpm", L"7", L"6.000", 500},
        {L"120", L"to_bpm", L"6000", L"720.000", 500},
        {L"-2", L"to_bpm", L"5", L"-0.100", -95}, // beats below 0 run the other way
        {nullptr, L"to_length", L"-5", L"1.667", 500},
        {nullptr, L"to_length", L"0", L"1.667", 500},
        {nullptr, L"to_length", L"300", L"200.000", -95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.field) + " " + WideToUtf8(c.typed));
        SDlgChangeTempo dlg(doc);
        ASSERT_NE(dlg.Create(), 0u);
        if (c.fromBpm)
            TypeAndLeave(dlg, L"from_bpm", c.fromBpm);
        Type(dlg, c.field, c.typed);
        // While the focus stays, the typed text is kept and the percent, slider and Percent() all
        // stay at 0.
        EXPECT_EQ(WideToUtf8(TextOf(dlg, c.field)), WideToUtf8(c.typed));
        EXPECT_EQ(WideToUtf8(TextOf(dlg, L"percent_change_edit")), "0.000");
        EXPECT_EQ(SliderPos(dlg, L"percent_change"), 0);
        EXPECT_EQ(dlg.Percent(), 0.0);
        dlg.SetFocus(nullptr);
        EXPECT_EQ(WideToUtf8(TextOf(dlg, c.field)), WideToUtf8(c.shown));
        // Once the field is left, the percent sits at the range edge the case names.
        EXPECT_NEAR(dlg.Percent(), c.percent, 1e-9);
        EXPECT_EQ(WideToUtf8(TextOf(dlg, L"percent_change_edit")),
                  WideToUtf8(FormatNumber("%.3f", c.percent)));
    }
}
} // namespace
