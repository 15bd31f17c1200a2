#include "../AppUi.h"
#include "DialogKeys.h"
#include "OptDlgTestUtil.h"
#include "app/SDlgSave.h"
#include "app/optdlg/OptionText.h"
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
class DialogKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        CSettingsProvider::SetIniPathForTests(m_scratch.WidePath("settings.ini"));
    }
    void TearDown() override {
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    ScratchFolder m_scratch;
};

// A dialog's numeric result, as text.
template <class Dlg, class T> std::function<SStringW(SDlgBase&)> Result(T (Dlg::*read)() const) {
    return
        [read](SDlgBase& d) { return FormatNumber("%g", double((static_cast<Dlg&>(d).*read)())); };
}

TEST_F(DialogKeyboardTest, DialogsOpenInTheirFirstFieldTabRoundAndTakeTypedValuesOnEnter) {
    NoiseReductionSettings noise;
    noise.doProfile = 0; // a profile exists, so OK is offered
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
        std::unique_ptr<SDlgBase> dlg = row.make();
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()));
        // From the first field round to it again, one way and then back.
        const QStringList order = QString(row.tabOrder).split(u' ');
        const qsizetype first = order.indexOf(QString(row.first));
        ASSERT_GE(first, 0);
        QStringList forward, backward;
        for (qsizetype i = 1; i <= order.size(); ++i) {
            forward << order[(first + i) % order.size()];
            backward << order[(first - i + order.size()) % order.size()];
        }
        QStringList visited;
        bool selectedOnArrival = true;
        const int code = RunModal(*dlg, [&] {
            ASSERT_TRUE(SpinUntil([&] { return FocusedName(*dlg) == row.first; }))
                << FocusedName(*dlg).toStdString();
            EXPECT_TRUE(WholeTextSelected());
            for (int i = 0; i < 2 * order.size(); ++i) {
                if (i < order.size())
                    Press(Qt::Key_Tab);
                else
                    Press(Qt::Key_Backtab, Qt::ShiftModifier);
                visited << FocusedName(*dlg);
                selectedOnArrival = selectedOnArrival && WholeTextSelected();
            }
            TypeKeys(row.typed);
            Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
        EXPECT_EQ(visited.join(u' ').toStdString(), (forward + backward).join(u' ').toStdString());
        EXPECT_TRUE(selectedOnArrival);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(WideToUtf8(row.result(*dlg)), WideToUtf8(row.expected));
    }
}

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
                               ASSERT_TRUE(SpinUntil([] { return QApplication::focusWidget(); }));
                               Press(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
                           }),
                  0)
            << dlg->GetLayoutName().c_str();
    }
}

TEST_F(DialogKeyboardTest, InsertTakesATypedLengthAsSilenceTidiedOnTabAndOnEnter) {
    SDlgInsertAudio dlg;
    SStringW afterTab;
    bool selected = false;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           ASSERT_TRUE(SpinUntil([&] { return FocusedName(dlg) == u"edit_spin"; }));
                           // Tab round the five stops, back to the time.
                           TypeKeys(QStringLiteral("530\t\t\t\t\t"));
                           afterTab = TextOf(dlg, L"edit_spin");
                           selected = WholeTextSelected();
                           TypeKeys(QStringLiteral("1234"));
                           Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                       }),
              1);
    EXPECT_EQ(afterTab, L"00:05.30");
    EXPECT_TRUE(selected);
    EXPECT_DOUBLE_EQ(dlg.SilenceSeconds(), 12.34);
    EXPECT_EQ(dlg.Mode(), 0) << "a typed length chooses silence";
}
} // namespace
