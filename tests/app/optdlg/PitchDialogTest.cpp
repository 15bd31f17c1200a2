/*
 * Tests the pitch analysis functions and the pitch dialog. The analysis tests check window sizes
 * per rate, detection of a 441 Hz tone, the fixed answers for silence and unreadable input, and
 * autocorrelation of too little data. The dialog tests open SDlgChangePitch on a 441 Hz tone,
 * shown as A4, and check how percent, semitones, target frequency, notes and slider stay linked.
 * They also check that out-of-range or unreadable entries wait until the field is left, and that
 * Semitones() reports the resulting change.
 */
#include "../AppUi.h"
#include "OptDlgTestUtil.h"
#include "app/optdlg/OptionText.h"
#include "app/optdlg/PitchAnalysis.h"
#include "app/optdlg/SDlgChangePitch.h"
#include "engine/document/CWaveDoc.h"
#include "foundation/TextConvert.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
CWaveDoc DocOf(const CToneFile& tone, int rate, int channels) {
    CWaveDoc doc;
    doc.OpenPcm(tone.Path().wstring(), rate, channels);
    return doc;
}

class PitchDialogTest : public ::testing::Test {
protected:
    void SetUp() override { InitProgramUi(); }
    // A dialog on a half-scale 441 Hz mono tone: A4 at 441 Hz.
    CToneFile tone{441, 0.5, 44100, 1, 1.0};
    CWaveDoc doc = DocOf(tone, 44100, 1);
};

TEST(PitchAnalysis, ReadsAboutAFifthOfASecondAtEachRate) {
    struct Case {
        int rate, windowSize, values;
    };
    // The window size times the window count gives the values read. At 44100, 2048 × 4 = 8192
    // values, about 0.19 s; at 48000, 2048 × 5 = 10240; at 8000, 512 × 3 = 1536; at 96000, 4096 ×
    // 5 = 20480.
    for (Case c :
         {Case{44100, 2048, 8192}, {48000, 2048, 10240}, {8000, 512, 1536}, {96000, 4096, 20480}}) {
        const int n = PitchWindowSize(c.rate);
        EXPECT_EQ(n, c.windowSize) << c.rate;
        EXPECT_EQ(n * PitchWindowCount(c.rate, n), c.values) << c.rate;
    }
}

TEST(PitchAnalysis, FindsTheToneAtAnyLevelInAnyChannelCount) {
    for (double amplitude : {0.1, 0.5, 0.99})
        for (int channels : {1, 2}) {
            CToneFile tone(441, amplitude, 44100, channels, 1.0);
            // The comparison is exact: for these clean tones the result is 441.0 at every level
            // and channel count.
            EXPECT_EQ(DeducePitchFrequency(tone.Path().wstring(), 44100, channels, 0), 441.0)
                << amplitude << " x " << channels;
        }
}

TEST(PitchAnalysis, SilenceAndUnreadableFilesKeepTheirFixedAnswers) {
    CToneFile silence(0, 0, 44100, 2, 1.0);
    // Silence yields 43.0, not kDefaultStartFrequency; only a missing file or a rate of 0 yields
    // the default.
    EXPECT_EQ(DeducePitchFrequency(silence.Path().wstring(), 44100, 2, 0), 43.0);
    EXPECT_EQ(DeducePitchFrequency(L"/nonexistent/work.pcm", 44100, 2, 0), kDefaultStartFrequency);
    EXPECT_EQ(DeducePitchFrequency(silence.Path().wstring(), 0, 2, 0), kDefaultStartFrequency);
    // Past the end every value counts as 0: silence.
    EXPECT_EQ(DeducePitchFrequency(silence.Path().wstring(), 44100, 2, 1 << 30), 43.0);
}

TEST(PitchAnalysis, AutocorrelationOfTooFewValuesIsZero) {
    // The 100 values are fewer than the window of 256, so all 128 outputs must become 0, although
    // each was preset to 1.
    std::vector<float> data(100, 0.5f), out(128, 1.0f);
    EnhancedAutocorrelation(data.data(), 100, 256, out.data());
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST_F(PitchDialogTest, StartToneNamesNoteOctaveAndFrequency) {
    struct Case {
        double frequency, amplitude;
        int channels;
        const wchar_t* shown;
    };
    // The shown text is the note and octave, then the frequency with three decimals in full-width
    // brackets; the 43 Hz that silence gives reads as F1.
    for (Case c : {Case{441, 0.1, 1, L"A4（441.000Hz）"},
                   {441, 0.5, 2, L"A4（441.000Hz）"},
                   {0, 0, 2, L"F1（43.000Hz）"}}) {
        CToneFile file(c.frequency, c.amplitude, 44100, c.channels, 1.0);
        SDlgChangePitch dlg(DocOf(file, 44100, c.channels));
        ASSERT_NE(dlg.Create(), 0u);
        EXPECT_EQ(TextOf(dlg, L"origin_frequency"), c.shown);
    }
    // A document with no audio starts at the default frequency, shown as C4 (261.265 Hz).
    SDlgChangePitch missing(CWaveDoc{});
    ASSERT_NE(missing.Create(), 0u);
    EXPECT_EQ(TextOf(missing, L"origin_frequency"), L"C4（261.265Hz）");
}

TEST_F(PitchDialogTest, ListsHoldTheTwelveNotes) {
    SDlgChangePitch dlg(doc);
    ASSERT_NE(dlg.Create(), 0u);
    SComboBox* list = dlg.FindChildByName2<SComboBox>(L"to_pitch_combo");
    ASSERT_EQ(list->GetCount(), 12);
    EXPECT_EQ(list->GetLBText(0), L"C");
    EXPECT_EQ(list->GetLBText(1), L"C♯/D♭");
    EXPECT_EQ(list->GetLBText(11), L"B");
    // Entry 9 is A, the note of the 441 Hz start tone.
    EXPECT_EQ(list->GetCurSel(), 9);
    EXPECT_EQ(TextOf(dlg, L"from_frequency"), L"441.000");
    EXPECT_EQ(TextOf(dlg, L"semitones_change"), L"0.000");
    // The title must not begin with "@string/", which shows that the string reference was
    // resolved.
    EXPECT_NE(dlg.GetWindowTitle().rfind(L"@string/", 0), 0u) << "a resolved window title";
}

TEST_F(PitchDialogTest, SliderMoveSetsTheChangeOfItsPosition) {
    SDlgChangePitch dlg(doc);
    int pos = 0;
    // RunModal returns 1 here because OK ends the dialog.
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           pos = DragSlider(dlg, L"percent_change", 100);
                           EXPECT_GE(pos, 100);
                           EXPECT_EQ(TextOf(dlg, L"percent_change_edit"),
                                     FormatNumber("%.3f", pos));
                           EXPECT_EQ(TextOf(dlg, L"to_frequency"),
                                     FormatNumber("%.3f", 441.0 * (pos + 100) / 100));
                           Click(dlg, L"btn_ok");
                       }),
              1);
    // After OK, Semitones() is 12·log2 of the same ratio, so a position of 100 gives 12.
    EXPECT_DOUBLE_EQ(dlg.Semitones(), 12 * std::log2((pos + 100) / 100.0));
}

TEST_F(PitchDialogTest, HundredPercentIsOneOctaveUp) {
    SDlgChangePitch dlg(doc);
    ASSERT_NE(dlg.Create(), 0u);
    // Type leaves the focus in the edit, so these checks show the linked fields updating while the
    // user types.
    Type(dlg, L"percent_change_edit", L"100");
    EXPECT_EQ(TextOf(dlg, L"semitones_change"), L"12.000");
    EXPECT_EQ(TextOf(dlg, L"to_frequency"), L"882.000");
    // 882 Hz is A one octave up, so the target note number stays 9.
    EXPECT_EQ(TextOf(dlg, L"to_pitch_edit"), L"9");
    EXPECT_EQ(dlg.FindChildByName2<SSliderBar>(L"percent_change")->GetValue(), 100);
    EXPECT_DOUBLE_EQ(dlg.Semitones(), 12.0);
}

TEST_F(PitchDialogTest, EveryFieldStaysInsideTheRange) {
    struct Case {
        const wchar_t* field;
        const wchar_t* typed;
        const wchar_t* percent;
        const wchar_t* semitones;
    };
    const Case cases[] = {
        {L"percent_change_edit", L"600", L"500.000", L"31.020"},
        {L"percent_change_edit", L"-120", L"-98.000", L"-67.726"},
        {L"semitones_change", L"7", L"49.831", L"7.000"},
        {L"semitones_change", L"90", L"500.000", L"31.020"},
        {L"semitones_change", L"-1e300", L"-98.000", L"-67.726"},
        {L"to_frequency", L"100000", L"500.000", L"31.020"},
        {L"to_frequency", L"882", L"100.000", L"12.000"},
    };
    for (const Case& c : cases) {
        SDlgChangePitch dlg(doc);
        ASSERT_NE(dlg.Create(), 0u);
        TypeAndLeave(dlg, c.field, c.typed);
        EXPECT_EQ(TextOf(dlg, L"percent_change_edit"), c.percent) << WideToUtf8(c.typed);
        EXPECT_EQ(TextOf(dlg, L"semitones_change"), c.semitones) << WideToUtf8(c.typed);
        const double percent = std::wcstod(c.percent, nullptr);
        // The slider holds the integer part of the percent, so 49.831 puts it at 49.
        EXPECT_EQ(dlg.FindChildByName2<SSliderBar>(L"percent_change")->GetValue(), int(percent));
        // The tolerance of 0.0005 is half of the last decimal shown.
        EXPECT_NEAR(dlg.Semitones(), std::wcstod(c.semitones, nullptr), 0.0005);
    }
}

// The target frequency ranges as far as the change does; a number outside it
// changes nothing while it is typed and is held to the range once left.
TEST_F(PitchDialogTest, ATargetFrequencyOutsideTheRangeWaitsUntilLeft) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        double percent;
    };
    // 8.820 is 441 × 0.02 (−98 %) and 2646.000 is 441 × 6 (+500 %). Both 0.5 and -5 are below the
    // range, so both give the lowest target.
    for (Case c : {Case{L"0.5", L"8.820", kMinPercent},
                   {L"-5", L"8.820", kMinPercent},
                   {L"3000", L"2646.000", kMaxPercent}}) {
        SDlgChangePitch dlg(doc);
        ASSERT_NE(dlg.Create(), 0u);
        Type(dlg, L"to_frequency", c.typed);
        // While the field keeps the focus, an out-of-range target leaves the change at 0.
        EXPECT_EQ(TextOf(dlg, L"semitones_change"), L"0.000") << WideToUtf8(c.typed);
        EXPECT_EQ(dlg.Semitones(), 0.0) << WideToUtf8(c.typed);
        dlg.SetFocus(nullptr);
        EXPECT_EQ(TextOf(dlg, L"to_frequency"), c.shown) << WideToUtf8(c.typed);
        EXPECT_DOUBLE_EQ(dlg.Semitones(), SemitonesOfPercent(c.percent)) << WideToUtf8(c.typed);
    }
}

TEST_F(PitchDialogTest, UnreadableOrNonPositiveEntriesWaitAndRefill) {
    struct Case {
        const wchar_t* field;
        const wchar_t* typed;
        const wchar_t* shown; // once the field lost the focus
    };
    // Non-positive start frequencies and unreadable semitone or note texts stay as typed. On
    // leaving, the field is refilled with its last valid value, and the change stays 0 throughout.
    for (Case c : {Case{L"from_frequency", L"-5", L"441.000"},
                   {L"from_frequency", L"0", L"441.000"},
                   {L"semitones_change", L"abc", L"0.000"},
                   {L"semitones_change", L"", L"0.000"},
                   {L"from_pitch_edit", L"x", L"9"}}) {
        SDlgChangePitch dlg(doc);
        ASSERT_NE(dlg.Create(), 0u);
        Type(dlg, c.field, c.typed);
        EXPECT_EQ(TextOf(dlg, c.field), c.typed);
        dlg.SetFocus(nullptr);
        EXPECT_EQ(TextOf(dlg, c.field), c.shown) << WideToUtf8(c.typed);
        EXPECT_EQ(dlg.Semitones(), 0.0);
    }
}

TEST_F(PitchDialogTest, TypedNumbersKeepTheirLeadingValue) {
    SDlgChangePitch dlg(doc);
    ASSERT_NE(dlg.Create(), 0u);
    // The leading number 12 is used at once, giving 882 Hz. The typed text stays because the field
    // still has the focus.
    Type(dlg, L"semitones_change", L"12abc");
    EXPECT_EQ(TextOf(dlg, L"semitones_change"), L"12abc");
    EXPECT_EQ(TextOf(dlg, L"to_frequency"), L"882.000");
    EXPECT_DOUBLE_EQ(dlg.Semitones(), 12.0);
}

TEST_F(PitchDialogTest, TargetNoteSetsWholeSemitones) {
    SDlgChangePitch dlg(doc);
    ASSERT_NE(dlg.Create(), 0u);
    // Entry 0 is C, and from A (entry 9) to C in the same octave is −9 semitones.
    Choose(dlg, L"to_pitch_combo", 0);
    EXPECT_EQ(TextOf(dlg, L"semitones_change"), L"-9.000");
    EXPECT_EQ(dlg.Semitones(), -9.0);
    // Typed as a number, C of the same octave is the same change.
    SDlgChangePitch typed(doc);
    ASSERT_NE(typed.Create(), 0u);
    Type(typed, L"to_pitch_edit", L"0");
    EXPECT_EQ(typed.Semitones(), -9.0);
    EXPECT_EQ(typed.FindChildByName2<SComboBox>(L"to_pitch_combo")->GetCurSel(), 0);
    // Past B the number is held to B.
    TypeAndLeave(typed, L"to_pitch_edit", L"12");
    EXPECT_EQ(TextOf(typed, L"to_pitch_edit"), L"11");
    EXPECT_EQ(typed.Semitones(), 2.0);
}

TEST_F(PitchDialogTest, NewStartNoteMovesTheTargetByTheSameChange) {
    SDlgChangePitch dlg(doc);
    ASSERT_NE(dlg.Create(), 0u);
    // With +2 semitones typed, choosing C4 (261.626 Hz) as the start keeps the change, so the
    // target becomes note 2 at 261.626·2^(2/12) = 293.665 Hz.
    Type(dlg, L"semitones_change", L"2");
    Choose(dlg, L"from_pitch_combo", 0); // C4
    EXPECT_EQ(TextOf(dlg, L"from_frequency"), L"261.626");
    EXPECT_EQ(TextOf(dlg, L"to_pitch_edit"), L"2");
    EXPECT_EQ(TextOf(dlg, L"to_frequency"), L"293.665");
}

TEST_F(PitchDialogTest, CancelAndCloseEndWithZero) {
    for (const wchar_t* button : {L"btn_cancel", L"btn_close"}) {
        SDlgChangePitch dlg(doc);
        // Both buttons end the modal loop with 0, whereas OK ends it with 1.
        EXPECT_EQ(RunModal(dlg, [&] { Click(dlg, button); }), 0);
    }
}
} // namespace
