/*
 * Tests that drive the option dialogs by keyboard alone. Each test builds a dialog and runs it
 * modally with a callback that waits for focus to settle. The callback then sends Tab, Backtab,
 * typed characters, arrow keys, Return or Escape. Afterwards the test checks the exit code, the
 * path focus took, the text fields show and the values the dialog or the shared
 * NoiseReductionSettings reports. The fixture points the settings provider at an ini file in a
 * scratch folder for the length of each test. Table rows pair a dialog factory with the keys to
 * send and the result to expect.
 */
#include "../AppUi.h"
#include "DialogKeys.h"
#include "OptDlgTestUtil.h"
#include "app/SDlgSave.h"
#include "app/optdlg/OptionText.h"
#include "app/optdlg/PitchAnalysis.h"
#include "app/optdlg/SDlgChangePitch.h"
#include "app/optdlg/SDlgChangeSound.h"
#include "app/optdlg/SDlgChangeSpeed.h"
#include "app/optdlg/SDlgChangeTempo.h"
#include "app/optdlg/SDlgInsertAudio.h"
#include "app/optdlg/SDlgMix.h"
#include "app/optdlg/SDlgNyquist.h"
#include "app/optdlg/SDlgOptReduceNoice.h"
#include "engine/document/CWaveDoc.h"
#include "engine/effects/NoiseReductionSettings.h"
#include "foundation/ScratchFolder.h"
#include "foundation/TextConvert.h"
#include "online/CSettingsProvider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Gives each test its own settings file, so values written by one dialog do not reach another
// test.
class DialogKeyboardTest : public ::testing::Test {
protected:
    // The program UI is set up before any dialog is constructed, and the ini path is redirected
    // before any dialog reads or writes settings.
    void SetUp() override {
        InitProgramUi();
        CSettingsProvider::SetIniPathForTests(m_scratch.WidePath("settings.ini"));
    }
    void TearDown() override {
        // Restores the default path so nothing after the test keeps pointing into the scratch
        // folder, which is discarded with the fixture.
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    ScratchFolder m_scratch;
};

// A dialog's numeric result, as text.
template <class Dlg, class T> std::function<SStringW(SDlgBase&)> Result(T (Dlg::*read)() const) {
    // The cast requires the row's factory to build a Dlg. %g drops trailing zeros, so 150.0 gives
    // "150" and 12.34 gives "12.34", matching the expected strings as written.
    return
        [read](SDlgBase& d) { return FormatNumber("%g", double((static_cast<Dlg&>(d).*read)())); };
}

TEST_F(DialogKeyboardTest, DialogsOpenInTheirFirstFieldTabRoundAndTakeTypedValuesOnEnter) {
    NoiseReductionSettings noise;
    noise.doProfile = 0; // a profile exists, so OK is offered
    // One dialog per row: tabOrder is space-separated, first is where focus must land on opening,
    // code is the expected exit code, and result reads back the value compared to expected.
    struct Row {
        std::function<std::unique_ptr<SDlgBase>()> make;
        const char* tabOrder; // names in reading order
        const char* first;
        QString typed; // '\t' is Tab
        int code;
        std::function<SStringW(SDlgBase&)> result;
        SStringW expected;
    };
    // clang-format off
    const Row rows[] = {
        {[] { return std::make_unique<SDlgChangeSound>(L"00:10.00"); },
         "bar_volume pencent btn_ok btn_cancel", "pencent",
         "50\t\t\t\t7", 1, Result(&SDlgChangeSound::Volume), L"7"},
        {[] { return std::make_unique<SDlgChangeSpeed>(); },
         "multiplier_edit percent_slider percent_edit from_rpm_combo to_rpm_combo btn_ok "
         "btn_cancel", "multiplier_edit",
         "2.5", 1, Result(&SDlgChangeSpeed::Percent), L"150"},
        {[] { return std::make_unique<SDlgChangeTempo>(CWaveDoc{}); },
         "percent_change percent_change_edit from_bpm to_bpm to_length btn_ok btn_cancel",
         "percent_change_edit",
         "50", 1, Result(&SDlgChangeTempo::Percent), L"50"},
        {[] { return std::make_unique<SDlgChangePitch>(CWaveDoc{}); },
         "from_pitch_combo from_pitch_edit to_pitch_combo to_pitch_edit semitones_change "
         "from_frequency to_frequency percent_change percent_change_edit btn_ok btn_cancel",
         "semitones_change",
         "7", 1, Result(&SDlgChangePitch::Semitones), L"7"},
        {[] { return std::make_unique<SDlgNyquist>(); },
         "bar_qiangdu qiangdu_edit bar_low low_edit bar_high high_edit btn_ok btn_cancel",
         "qiangdu_edit", "\t\t250", 1, Result(&SDlgNyquist::LowCut), L"250"},
        {[&noise] { return std::make_unique<SDlgOptReduceNoice>(&noise, L""); },
         "btn_GetPro NoiseGain_slider NoiseGain_edit FreqSmoothing_slider FreqSmoothing_edit "
         "Sensitivity_slider Sensitivity_edit btn_Reduce btn_cancel", "NoiseGain_edit",
         "30", SDlgOptReduceNoice::kReduceCode,
         [&noise](SDlgBase&) { return FormatNumber("%g", noise.noiseGain); }, L"30"},
        {[] { return std::make_unique<SDlgMix>(); },
         "radio_2 btn_select sliderbar pencent btn_ok btn_cancel", "pencent",
         "57", 1, Result(&SDlgMix::Volume), L"57"},
        {[] { return std::make_unique<SDlgInsertAudio>(); },
         "radio_2 edit_spin btn_select btn_ok btn_cancel", "edit_spin",
         "1234", 1, Result(&SDlgInsertAudio::SilenceSeconds), L"12.34"},
        {[] { return std::make_unique<SDlgSave>(L"03:42", L"audio"); },
         "name_edit type_cb quality_cb btn_select btn_ok btn_cancel", "name_edit",
         "song", 1, [](SDlgBase& d) { return SStringW(static_cast<SDlgSave&>(d).Name()); }, L"song"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Each row gets a fresh dialog, because a dialog is finished once its modal run returns.
        std::unique_ptr<SDlgBase> dlg = row.make();
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()));
        // From the first field round to it again, one way and then back.
        const QStringList order = QString(row.tabOrder).split(u' ');
        const qsizetype first = order.indexOf(QString(row.first));
        // A name missing from tabOrder would give -1 here and make every computed index wrong.
        ASSERT_GE(first, 0);
        QStringList forward, backward;
        for (qsizetype i = 1; i <= order.size(); ++i) {
            forward << order[(first + i) % order.size()];
            // Adding the size before taking the modulo keeps the index non-negative, because i
            // never exceeds the size.
            backward << order[(first - i + order.size()) % order.size()];
        }
        QStringList visited;
        // Accumulated with AND across every stop, so one field reached without its whole text
        // selected fails the row. Stops that are not line edits count as selected.
        bool selectedOnArrival = true;
        const int code = RunModal(*dlg, [&] {
            // Focus is set after the dialog shows, so this waits for it; on failure the message
            // names whatever holds focus instead.
            ASSERT_TRUE(SpinUntil([&] { return FocusedName(*dlg) == row.first; }))
                << FocusedName(*dlg).toStdString();
            EXPECT_TRUE(WholeTextSelected());
            // n Tabs end back on the first field, and the n Backtabs that follow end there again,
            // so the typed keys start in the first field.
            for (int i = 0; i < 2 * order.size(); ++i) {
                if (i < order.size())
                    Press(Qt::Key_Tab);
                else
                    Press(Qt::Key_Backtab, Qt::ShiftModifier);
                // Records where focus lands after each key, for comparison with the forward and
                // backward lists once the dialog closes.
                visited << FocusedName(*dlg);
                selectedOnArrival = selectedOnArrival && WholeTextSelected();
            }
            // Typing replaces the first field's selected text. For example, the sound row types
            // "50" and then four Tabs, which pass btn_ok, btn_cancel and bar_volume and return to
            // pencent; "7" then replaces the reselected "50", so Volume reads 7. The voice-removal
            // row's two Tabs move from qiangdu_edit to low_edit before "250" is typed.
            TypeKeys(row.typed);
            // Return carries "\r" as its text, as a real key press does. The row's code is 1, or
            // kReduceCode for the noise dialog.
            Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
        // Comparing the joined strings lets a mismatch print the whole path.
        EXPECT_EQ(visited.join(u' ').toStdString(), (forward + backward).join(u' ').toStdString());
        EXPECT_TRUE(selectedOnArrival);
        EXPECT_EQ(code, row.code);
        // The dialog object outlives its modal run, so its getters can still be read here.
        EXPECT_EQ(WideToUtf8(row.result(*dlg)), WideToUtf8(row.expected));
    }
}

// Escape must end every dialog with code 0, including those whose fields start empty.
TEST_F(DialogKeyboardTest, EscCancelsEveryDialog) {
    NoiseReductionSettings noise;
    const std::function<std::unique_ptr<SDlgBase>()> makers[] = {
        [] { return std::make_unique<SDlgChangeSound>(L""); },
        [] { return std::make_unique<SDlgChangeSpeed>(); },
        [] { return std::make_unique<SDlgChangeTempo>(CWaveDoc{}); },
        [] { return std::make_unique<SDlgChangePitch>(CWaveDoc{}); },
        [] { return std::make_unique<SDlgNyquist>(); },
        [&noise] { return std::make_unique<SDlgOptReduceNoice>(&noise, L""); },
        [] { return std::make_unique<SDlgMix>(); },
        [] { return std::make_unique<SDlgInsertAudio>(); },
        [] { return std::make_unique<SDlgSave>(L"", L"audio"); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<SDlgBase> dlg = make();
        EXPECT_EQ(RunModal(*dlg,
                           [&] {
                               // Waits until some widget has focus, so the Escape key reaches the
                               // dialog rather than being lost.
                               ASSERT_TRUE(SpinUntil([] { return QApplication::focusWidget(); }));
                               Press(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
                           }),
                  0)
            << dlg->GetLayoutName().c_str();
    }
}

// Bare digits typed into edit_spin are tidied into a minutes:seconds.hundredths length.
TEST_F(DialogKeyboardTest, InsertTakesATypedLengthAsSilenceTidiedOnTabAndOnEnter) {
    SDlgInsertAudio dlg;
    SStringW afterTab;
    bool selected = false;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           ASSERT_TRUE(SpinUntil([&] { return FocusedName(dlg) == u"edit_spin"; }));
                           // Tab round the five stops, back to the time.
                           TypeKeys(QStringLiteral("530\t\t\t\t\t"));
                           // The five stops bring focus back to edit_spin, and its text is read
                           // then, after Tab has tidied "530" to "00:05.30".
                           afterTab = TextOf(dlg, L"edit_spin");
                           // Checked before typing, so that "1234" replaces the tidied text rather
                           // than being appended to it.
                           selected = WholeTextSelected();
                           TypeKeys(QStringLiteral("1234"));
                           Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                       }),
              1);
    EXPECT_EQ(afterTab, L"00:05.30");
    EXPECT_TRUE(selected);
    // "1234" is read as 12 seconds and 34 hundredths.
    EXPECT_DOUBLE_EQ(dlg.SilenceSeconds(), 12.34);
    EXPECT_EQ(dlg.Mode(), 0) << "a typed length chooses silence";
}

// Up and Down step the length a hundredth at a time, carrying into seconds and
// minutes, never below zero nor above the largest length, and leave it
// selected for typing over. A typed length is read as Tab would tidy it first.
TEST_F(DialogKeyboardTest, InsertStepsItsLengthWithUpAndDownAsItsSpinButtonsDo) {
    // Each step types over the selected text, presses one key, and expects the text shown
    // afterwards.
    struct Step {
        QString typed; // over the selected text, before the key
        int key;
        const wchar_t* shown;
    };
    // Traces: Down at zero stays at 00:00.00. "30" is read as 30 seconds, so Up gives 00:30.01. A
    // minute count above the largest is held to it before Up adds a hundredth. "5999" is 59.99
    // seconds, and Up carries it to 01:00.00.
    const std::vector<Step> steps = {
        {{}, Qt::Key_Down, L"00:00.00"},
        {{}, Qt::Key_Up, L"00:00.01"},
        {{}, Qt::Key_Up, L"00:00.02"},
        {QStringLiteral("30"), Qt::Key_Up, L"00:30.01"},
        {QStringLiteral("5"), Qt::Key_Up, L"00:05.01"},
        {QStringLiteral("2147483647:59.99"), Qt::Key_Up, L"2147483647:59.99"},
        {QStringLiteral("99999999999:00.00"), Qt::Key_Up, L"2147483647:00.01"},
        {QStringLiteral("5999"), Qt::Key_Up, L"01:00.00"},
        {{}, Qt::Key_Down, L"00:59.99"},
        {{}, Qt::Key_Down, L"00:59.98"},
    };
    SDlgInsertAudio dlg;
    std::vector<SStringW> shown;
    bool selected = false;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           ASSERT_TRUE(SpinUntil([&] { return FocusedName(dlg) == u"edit_spin"; }));
                           // Reads the field after each key, so the first wrong step can be
                           // reported with the text typed before it.
                           for (const Step& step : steps) {
                               TypeKeys(step.typed);
                               Press(step.key);
                               shown.push_back(TextOf(dlg, L"edit_spin"));
                           }
                           // Read after the last step; the stepped text must still be wholly
                           // selected.
                           selected = WholeTextSelected();
                           Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                       }),
              1);
    // Bounded by both sizes, so a run cut short by a failed assertion does not index past shown;
    // the size check below reports the shortfall.
    for (size_t i = 0; i < steps.size() && i < shown.size(); ++i)
        EXPECT_EQ(WideToUtf8(shown[i]), WideToUtf8(steps[i].shown))
            << "step " << i << " after " << steps[i].typed.toStdString();
    EXPECT_EQ(shown.size(), steps.size());
    EXPECT_TRUE(selected);
    // The last text shown, 00:59.98, becomes the length returned on Enter.
    EXPECT_DOUBLE_EQ(dlg.SilenceSeconds(), 59.98);
    EXPECT_EQ(dlg.Mode(), 0) << "a stepped length chooses silence";
}

// Every number field typed over its selected text, key by key, as a spin box
// takes it: no key rewrites the text; Enter returns the value held to the
// range, the least for one below it and the top for one above; Tab leaves the
// field tidied. A text without a number keeps the value the field had.
TEST_F(DialogKeyboardTest, NumberFieldsTakeTheTypedValueOnEnterAndAreTidiedOnTab) {
    CToneFile tone(440, 0.5, 44100, 1, 11.0);
    CWaveDoc tenSeconds;
    tenSeconds.OpenPcm(tone.Path().wstring(), 44100, 1);
    // The bounds reach sample 440999, so the tempo dialog works on ten seconds at 44100 Hz. With
    // that length, to_length 20 is a -50 percent change and 200 is -95 percent.
    tenSeconds.SetSelection(441000 - 1, 0);
    NoiseReductionSettings noise;
    noise.doProfile = 0; // a profile exists, so OK is offered
    using Make = std::function<std::unique_ptr<SDlgBase>()>;
    const Make sound = [] { return std::make_unique<SDlgChangeSound>(L""); };
    const Make speed = [] { return std::make_unique<SDlgChangeSpeed>(); };
    // Captures tenSeconds by reference, so the document must outlive every dialog this factory
    // makes.
    const Make tempo = [&] { return std::make_unique<SDlgChangeTempo>(tenSeconds); };
    // No audio to analyse: the start tone is C4 at 261.265 Hz.
    const Make pitch = [] { return std::make_unique<SDlgChangePitch>(CWaveDoc{}); };
    const Make voice = [] { return std::make_unique<SDlgNyquist>(); };
    const Make noises = [&] { return std::make_unique<SDlgOptReduceNoice>(&noise, L""); };
    const Make mix = [] { return std::make_unique<SDlgMix>(); };
    const Make insert = [] { return std::make_unique<SDlgInsertAudio>(); };
    const auto volume = Result(&SDlgChangeSound::Volume), mixVolume = Result(&SDlgMix::Volume);
    const auto rate = Result(&SDlgChangeSpeed::Percent),
               tempoPercent = Result(&SDlgChangeTempo::Percent);
    const auto semitones = Result(&SDlgChangePitch::Semitones);
    const auto low = Result(&SDlgNyquist::LowCut), high = Result(&SDlgNyquist::HighCut);
    // Halves Strength() so that it compares with the number typed in qiangdu_edit.
    const auto strength = [](SDlgBase& d) {
        return FormatNumber("%g", static_cast<SDlgNyquist&>(d).Strength() / 2);
    };
    // The noise dialog reports its results through the shared settings object rather than through
    // getters, so this reads one of its double members.
    const auto setting = [&noise](double NoiseReductionSettings::*value) {
        return [&noise, value](SDlgBase&) { return FormatNumber("%g", noise.*value); };
    };
    const auto gain = setting(&NoiseReductionSettings::noiseGain);
    const auto smoothing = setting(&NoiseReductionSettings::freqSmoothingBands);
    const auto sensitivity = setting(&NoiseReductionSettings::sensitivity);
    const auto silence = Result(&SDlgInsertAudio::SilenceSeconds);
    // Pitch changes are held between -98 and +500 percent. For example, from the 261.265 Hz start,
    // +500 percent shows 1567.590 Hz (six times as high) and -98 percent shows 5.225 Hz.
    const double leastPitch = SemitonesOfPercent(-98), mostPitch = SemitonesOfPercent(500);
    const double halfPercentPitch = SemitonesOfPercent(0.5);
    // A value far beyond any field's range, which must still be held to the field's top value.
    const QString nines(200, u'9');
    struct Row {
        // A reference to one of the Make locals above, so a row's dialog can be identified by
        // address.
        const Make& make;
        const char* field;
        QString typed;
        std::function<SStringW(SDlgBase&)> result;
        double value;
        const wchar_t* tidied; // shown after Tab
    };
    // clang-format off
    const Row rows[] = {
        {sound, "pencent", "0", volume, 0, L"0"},
        {sound, "pencent", "0.5", volume, 0, L"0"},
        {sound, "pencent", "250", volume, 200, L"200"},
        {mix, "pencent", "0", mixVolume, 0, L"0"},
        {mix, "pencent", "0.5", mixVolume, 0, L"0"},
        {mix, "pencent", "250", mixVolume, 200, L"200"},
        {speed, "multiplier_edit", "0.1", rate, -90, L"0.100"},
        {speed, "multiplier_edit", "0.5", rate, -50, L"0.500"},
        {speed, "multiplier_edit", "0.05", rate, -90, L"0.100"},
        {speed, "multiplier_edit", "7", rate, 500, L"6.000"},
        {speed, "multiplier_edit", "1e3", rate, 500, L"6.000"},
        {speed, "multiplier_edit", ",5", rate, 0, L"1.000"},
        {speed, "multiplier_edit", ".", rate, 0, L"1.000"},
        {speed, "percent_edit", "-90", rate, -90, L"-90.0"},
        {speed, "percent_edit", "0.5", rate, 0.5, L"0.5"},
        {speed, "percent_edit", "-50", rate, -50, L"-50.0"},
        {speed, "percent_edit", "600", rate, 500, L"500.0"},
        {tempo, "percent_change_edit", "-95", tempoPercent, -95, L"-95.000"},
        {tempo, "percent_change_edit", "0.5", tempoPercent, 0.5, L"0.500"},
        {tempo, "percent_change_edit", "-50", tempoPercent, -50, L"-50.000"},
        {tempo, "percent_change_edit", "600", tempoPercent, 500, L"500.000"},
        {tempo, "percent_change_edit", "6000", tempoPercent, 500, L"500.000"},
        {tempo, "percent_change_edit", nines, tempoPercent, 500, L"500.000"},
        {tempo, "percent_change_edit", "-", tempoPercent, 0, L"0.000"},
        // The from beats take any number; the targets range as far as the percent.
        {tempo, "from_bpm", "0.5", tempoPercent, 0, L"0.500"},
        {tempo, "from_bpm", "-5", tempoPercent, 0, L"-5.000"},
        {tempo, "to_bpm", "0.5", tempoPercent, -50, L"0.500"},
        {tempo, "to_bpm", "-5", tempoPercent, -95, L"0.050"},
        {tempo, "to_bpm", "7", tempoPercent, 500, L"6.000"},
        {tempo, "to_length", "20", tempoPercent, -50, L"20.000"},
        {tempo, "to_length", "0.5", tempoPercent, 500, L"1.667"},
        {tempo, "to_length", "-5", tempoPercent, 500, L"1.667"},
        {tempo, "to_length", "300", tempoPercent, -95, L"200.000"},
        {pitch, "semitones_change", "-70", semitones, leastPitch, L"-67.726"},
        {pitch, "semitones_change", "0.5", semitones, 0.5, L"0.500"},
        {pitch, "semitones_change", "-5", semitones, -5, L"-5.000"},
        {pitch, "semitones_change", "40", semitones, mostPitch, L"31.020"},
        {pitch, "percent_change_edit", "-98", semitones, leastPitch, L"-98.000"},
        {pitch, "percent_change_edit", "0.5", semitones, halfPercentPitch, L"0.500"},
        {pitch, "percent_change_edit", "-50", semitones, -12, L"-50.000"},
        {pitch, "percent_change_edit", "600", semitones, mostPitch, L"500.000"},
        {pitch, "to_frequency", "522.53", semitones, 12, L"522.530"},
        {pitch, "to_frequency", "0.5", semitones, leastPitch, L"5.225"},
        {pitch, "to_frequency", "-5", semitones, leastPitch, L"5.225"},
        {pitch, "to_frequency", "2000", semitones, mostPitch, L"1567.590"},
        {pitch, "from_frequency", "0.5", semitones, 0, L"0.500"},
        // No frequency is 0 or below: the field keeps its value.
        {pitch, "from_frequency", "-5", semitones, 0, L"261.265"},
        {pitch, "from_pitch_edit", "0", semitones, 0, L"0"},
        {pitch, "from_pitch_edit", "12", semitones, 0, L"11"},
        {pitch, "to_pitch_edit", "0", semitones, 0, L"0"},
        {pitch, "to_pitch_edit", "7", semitones, 7, L"7"},
        {pitch, "to_pitch_edit", "12", semitones, 11, L"11"},
        {voice, "qiangdu_edit", "-100", strength, -100, L"-100.0"},
        {voice, "qiangdu_edit", "0.5", strength, 0.5, L"0.5"},
        {voice, "qiangdu_edit", "-5", strength, -5, L"-5.0"},
        {voice, "qiangdu_edit", "600", strength, 500, L"500.0"},
        {voice, "low_edit", "1", low, 1, L"1.0"},
        {voice, "low_edit", "0", low, 1, L"1.0"},
        {voice, "low_edit", "30000", low, 24000, L"24000.0"},
        {voice, "high_edit", "1", high, 1, L"1.0"},
        {voice, "high_edit", "30000", high, 24000, L"24000.0"},
        {noises, "NoiseGain_edit", "0", gain, 0, L"0"},
        {noises, "NoiseGain_edit", "60", gain, 48, L"48"},
        {noises, "FreqSmoothing_edit", "0", smoothing, 0, L"0"},
        {noises, "FreqSmoothing_edit", "20", smoothing, 12, L"12"},
        {noises, "Sensitivity_edit", "0", sensitivity, 0, L"0.00"},
        {noises, "Sensitivity_edit", "0.5", sensitivity, 0.5, L"0.50"},
        {noises, "Sensitivity_edit", "30", sensitivity, 24, L"24.00"},
        {insert, "edit_spin", "0", silence, 0, L"00:00.00"},
        {insert, "edit_spin", "12345", silence, 83.45, L"01:23.45"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Speed rows show that the multiplier is 1 plus the percent over 100. For example, "0.5"
        // gives -50, and "7" is held to 6.000, which is +500. ",5" and "." hold no number and keep
        // the field's 1.000.
        const QString field(row.field);
        // Reaches the field with Tab, types over its selected text key by key
        // and ends with the key; tells the first text that differs from the keys.
        auto typeThen = [&](SDlgBase& dlg, int key, std::string& rewritten, SStringW& after) {
            // Waits for any focus at all before tabbing, since the dialog sets focus after it
            // shows.
            ASSERT_TRUE(SpinUntil([&] { return QApplication::focusWidget() != nullptr; }));
            // At most ten Tabs; the assertion that follows catches a field that is never reached.
            for (int i = 0; i < 10 && FocusedName(dlg) != field; ++i)
                Press(Qt::Key_Tab);
            ASSERT_EQ(FocusedName(dlg), field);
            // Types one character at a time and compares the field's text to the prefix typed so
            // far. Only the first difference is kept, so the message shows where rewriting began.
            for (qsizetype i = 1; i <= row.typed.size(); ++i) {
                TypeKeys(row.typed.mid(i - 1, 1));
                const QString shown = ToQ(TextOf(dlg, FromQ(field)));
                if (rewritten.empty() && shown != row.typed.left(i))
                    rewritten = "'" + row.typed.left(i).toStdString() + "' shown as '" +
                                shown.toStdString() + "'";
            }
            // Only Return carries text; Tab is sent as a bare key.
            Press(key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
            after = TextOf(dlg, FromQ(field));
        };
        // The typed text is cut to 12 characters, so the 200-nine row stays readable in failure
        // traces.
        SCOPED_TRACE(std::string(row.field) + " " + row.typed.left(12).toStdString());
        std::unique_ptr<SDlgBase> entered = row.make();
        std::string rewritten;
        SStringW after;
        const int code =
            RunModal(*entered, [&] { typeThen(*entered, Qt::Key_Return, rewritten, after); });
        // The noise dialog's OK ends with kReduceCode; every other dialog's ends with 1.
        EXPECT_EQ(code, &row.make == &noises ? SDlgOptReduceNoice::kReduceCode : 1);
        EXPECT_EQ(rewritten, "") << "a key rewrote the text";
        EXPECT_EQ(WideToUtf8(row.result(*entered)), WideToUtf8(FormatNumber("%g", row.value)));

        std::unique_ptr<SDlgBase> tabbed = row.make();
        // Shared with the Return pass, so it must be emptied before the Tab pass records into it.
        rewritten.clear();
        // Tab alone would leave the dialog open, so Escape ends it; the exit code is not checked
        // because only the tidied text matters here.
        RunModal(*tabbed, [&] {
            typeThen(*tabbed, Qt::Key_Tab, rewritten, after);
            Press(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        });
        EXPECT_EQ(rewritten, "") << "a key rewrote the text";
        EXPECT_EQ(WideToUtf8(after), WideToUtf8(row.tidied));
    }
}
} // namespace
