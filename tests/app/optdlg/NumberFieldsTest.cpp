// The option fields whose range is fixed show the widest text of their range
// whole at every scale the program runs at: each text is measured in its
// field's font against the room inside the field, so a font or layout change
// that would cut a digit fails here.
#include "../AppUi.h"
#include "app/optdlg/SDlgChangePitch.h"
#include "app/optdlg/SDlgChangeSound.h"
#include "app/optdlg/SDlgChangeSpeed.h"
#include "app/optdlg/SDlgChangeTempo.h"
#include "app/optdlg/SDlgMix.h"
#include "app/optdlg/SDlgNyquist.h"
#include "app/optdlg/SDlgOptReduceNoice.h"
#include "engine/document/CWaveDoc.h"
#include "engine/effects/NoiseReductionSettings.h"
#include "foundation/TextConvert.h"
#include "kit/MeasureText.h"
#include "kit/program/DpiScale.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
struct Field {
    const wchar_t* name;
    std::vector<const wchar_t*> widest; // the widest texts its range writes
};
struct DialogFields {
    const char* dialog;
    std::function<std::unique_ptr<SDlgBase>()> make;
    std::vector<Field> fields;
};

class NumberFieldsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        InitProgramUi();
        SetDpiPercentSource([scale = GetParam()](HWND) { return scale; });
    }
    void TearDown() override { SetDpiPercentSource(nullptr); }

    CWaveDoc m_doc; // no audio: the analysis keeps its default tone
    NoiseReductionSettings m_noise;
};

TEST_P(NumberFieldsTest, EachFixedRangeFieldHoldsItsWidestTextWhole) {
    const std::vector<DialogFields> dialogs = {
        {"pitch",
         [&] { return std::make_unique<SDlgChangePitch>(m_doc); },
         {{L"percent_change_edit", {L"500.000", L"-98.000"}},
          {L"semitones_change", {L"31.020", L"-67.726"}}, // 12 x log2 of 6 and of 0.02
          {L"from_pitch_edit", {L"11"}},
          {L"to_pitch_edit", {L"11"}}}},
        {"tempo",
         [&] { return std::make_unique<SDlgChangeTempo>(m_doc); },
         {{L"percent_change_edit", {L"500.000", L"-95.000"}}}},
        {"rate",
         [] { return std::make_unique<SDlgChangeSpeed>(); },
         {{L"multiplier_edit", {L"6.000", L"0.100"}}, {L"percent_edit", {L"500.00", L"-90.00"}}}},
        {"volume", [] { return std::make_unique<SDlgChangeSound>(L""); }, {{L"pencent", {L"200"}}}},
        {"mix", [] { return std::make_unique<SDlgMix>(); }, {{L"pencent", {L"200"}}}},
        {"voice",
         [] { return std::make_unique<SDlgNyquist>(); },
         {{L"qiangdu_edit", {L"50.00", L"-100.0", L"500.0"}},
          {L"low_edit", {L"24000.0"}},
          {L"high_edit", {L"24000.0"}}}},
        {"noise",
         [&] { return std::make_unique<SDlgOptReduceNoice>(&m_noise, L""); },
         {{L"NoiseGain_edit", {L"48"}},
          {L"FreqSmoothing_edit", {L"12"}},
          {L"Sensitivity_edit", {L"24.00"}}}},
    };
    for (const DialogFields& d : dialogs) {
        const std::unique_ptr<SDlgBase> dlg = d.make();
        ASSERT_NE(dlg->Create(), 0u) << d.dialog;
        dlg->UpdateLayout();
        for (const Field& f : d.fields) {
            auto* edit = dlg->FindChildByName2<SEdit>(f.name);
            ASSERT_NE(edit, nullptr) << d.dialog << " " << WideToUtf8(f.name);
            for (const wchar_t* text : f.widest)
                EXPECT_LE(MeasureText(text, false, edit).width(), edit->TextRoom())
                    << d.dialog << " " << WideToUtf8(f.name) << " cuts " << WideToUtf8(text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachScale, NumberFieldsTest, ::testing::Values(100, 150),
                         [](const auto& info) { return std::to_string(info.param); });
} // namespace
