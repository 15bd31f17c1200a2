// The option and export dialogs by keyboard alone: sliders moved by keys with
// their fields following, buttons and options pressed by Space and Enter, the
// focus back where it was after the dialog's own file chooser, and kept by a
// click on nothing.
#include "../AppUi.h"
#include "DialogKeys.h"
#include "OptDlgTestUtil.h"
#include "app/FileDialogs.h"
#include "app/SDlgSave.h"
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
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Maker = std::function<std::unique_ptr<SDlgBase>()>;

// A chooser as the system shows it: a modal window of its own that takes the
// activation from the dialog, closed with a choice or cancelled.
class ModalChooser : public IFileDialogs {
public:
    std::vector<std::wstring> OpenFiles(const Filters&, bool) override {
        if (!Show())
            return {};
        return {L"/tmp/chosen.wav"};
    }
    std::wstring PickFolder(const std::wstring&) override { return Show() ? L"/tmp" : L""; }
    bool choose = true;
    int asked = 0;

private:
    bool Show() {
        ++asked;
        QDialog chooser(QApplication::activeWindow());
        QTimer::singleShot(0, &chooser, [&] {
            SpinUntil([&] { return chooser.isActiveWindow(); }, 1000);
            if (choose)
                chooser.accept();
            else
                chooser.reject();
        });
        return chooser.exec() == QDialog::Accepted;
    }
};

class DialogFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        CSettingsProvider::SetIniPathForTests(m_scratch.WidePath("settings.ini"));
        SetFileDialogsForTests(&chooser);
    }
    void TearDown() override {
        SetFileDialogsForTests(nullptr);
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    // The dialog's first field has the keyboard; false when it never does.
    static bool Opened(SHostWnd& dlg) {
        return SpinUntil(
            [&] { return dlg.Widget()->isActiveWindow() && FocusedName(dlg) != "<none>"; });
    }
    // Tab until the control has the focus; false when Tab goes round without it.
    static bool TabTo(SHostWnd& dlg, const char* name) {
        for (size_t i = 0; i <= dlg.TabStops().size(); ++i) {
            if (FocusedName(dlg) == name)
                return true;
            Press(Qt::Key_Tab);
        }
        return false;
    }
    ScratchFolder m_scratch;
    ModalChooser chooser;
    NoiseReductionSettings noise;
};

Maker Sound() {
    return [] { return std::make_unique<SDlgChangeSound>(L"00:10.00"); };
}
Maker Speed() {
    return [] { return std::make_unique<SDlgChangeSpeed>(); };
}
Maker Tempo() {
    return [] { return std::make_unique<SDlgChangeTempo>(CWaveDoc{}); };
}
Maker Pitch() {
    return [] { return std::make_unique<SDlgChangePitch>(CWaveDoc{}); };
}
Maker Nyquist() {
    return [] { return std::make_unique<SDlgNyquist>(); };
}
Maker Mix() {
    return [] { return std::make_unique<SDlgMix>(); };
}
Maker Insert() {
    return [] { return std::make_unique<SDlgInsertAudio>(); };
}
Maker Save() {
    return [] { return std::make_unique<SDlgSave>(L"03:42", L"audio"); };
}

// A focused slider moved by a key moves its field as a drag does, and Enter
// there is OK.
TEST_F(DialogFocusTest, SliderKeysMoveTheLinkedFieldAndEnterIsOk) {
    struct Row {
        Maker make;
        const char* slider;
        int key;
        const wchar_t* field;
        const wchar_t* shows;
        int ok = 1; // the code of OK
    };
    noise.doProfile = 0; // a profile exists, so OK is offered
    const Maker noiseDialog = [this] { return std::make_unique<SDlgOptReduceNoice>(&noise, L""); };
    constexpr int kReduce = SDlgOptReduceNoice::kReduceCode;
    const Row rows[] = {
        {Sound(), "bar_volume", Qt::Key_Right, L"pencent", L"101"},
        {Sound(), "bar_volume", Qt::Key_End, L"pencent", L"200"},
        {Sound(), "bar_volume", Qt::Key_PageDown, L"pencent", L"81"},
        {Speed(), "percent_slider", Qt::Key_Right, L"multiplier_edit", L"1.010"},
        {Tempo(), "percent_change", Qt::Key_PageUp, L"percent_change_edit", L"59.000"},
        {Pitch(), "percent_change", Qt::Key_Home, L"percent_change_edit", L"-98.000"},
        {Nyquist(), "bar_low", Qt::Key_Left, L"low_edit", L"119.0"},
        {Nyquist(), "bar_qiangdu", Qt::Key_End, L"qiangdu_edit", L"50.00"},
        {noiseDialog, "NoiseGain_slider", Qt::Key_Down, L"NoiseGain_edit", L"11", kReduce},
        {noiseDialog, "Sensitivity_slider", Qt::Key_Up, L"Sensitivity_edit", L"6.50", kReduce},
        {Mix(), "sliderbar", Qt::Key_Left, L"pencent", L"99"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<SDlgBase> dlg = row.make();
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()) + " " + row.slider);
        SStringW shown;
        const int code = RunModal(*dlg, [&] {
            ASSERT_TRUE(Opened(*dlg));
            ASSERT_TRUE(TabTo(*dlg, row.slider));
            Press(row.key);
            shown = TextOf(*dlg, row.field);
            Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        });
        EXPECT_EQ(WideToUtf8(shown), WideToUtf8(row.shows));
        EXPECT_EQ(code, row.ok);
    }
}

// Space and Enter press the focused button, whichever it is.
TEST_F(DialogFocusTest, SpaceAndEnterPressTheFocusedButton) {
    struct Row {
        Maker make;
        const char* button;
        int key;
        int code;
    };
    const Row rows[] = {
        {Sound(), "btn_cancel", Qt::Key_Return, 0}, {Speed(), "btn_cancel", Qt::Key_Space, 0},
        {Tempo(), "btn_ok", Qt::Key_Space, 1},      {Pitch(), "btn_cancel", Qt::Key_Return, 0},
        {Nyquist(), "btn_ok", Qt::Key_Space, 1},    {Mix(), "btn_cancel", Qt::Key_Return, 0},
        {Insert(), "btn_ok", Qt::Key_Space, 1},     {Save(), "btn_cancel", Qt::Key_Return, 0},
        {Save(), "btn_ok", Qt::Key_Space, 1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<SDlgBase> dlg = row.make();
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()) + " " + row.button);
        EXPECT_EQ(RunModal(*dlg,
                           [&] {
                               ASSERT_TRUE(Opened(*dlg));
                               ASSERT_TRUE(TabTo(*dlg, row.button));
                               Press(row.key);
                           }),
                  row.code);
    }
}

// The two sources are one stop; the arrows choose between them as a click
// does, and Space chooses the focused one.
TEST_F(DialogFocusTest, TheArrowsChooseTheSource) {
    for (const Maker& make : {Mix(), Insert()}) {
        std::unique_ptr<SDlgBase> dlg = make();
        auto& source = static_cast<SDlgSourceChoice&>(*dlg);
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()));
        RunModal(*dlg, [&] {
            ASSERT_TRUE(Opened(*dlg));
            ASSERT_TRUE(TabTo(*dlg, "radio_2"));
            Press(Qt::Key_Up);
            EXPECT_EQ(FocusedName(*dlg), "radio_1");
            EXPECT_EQ(source.Mode(), 0);
            EXPECT_FALSE(dlg->FindChildByName(L"radio_2")->IsChecked());
            Press(Qt::Key_Down);
            EXPECT_EQ(FocusedName(*dlg), "radio_2");
            EXPECT_EQ(source.Mode(), SDlgSourceChoice::kFileMode);
            Press(Qt::Key_Left);
            Press(Qt::Key_Tab);
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(FocusedName(*dlg), "radio_1") << "Tab comes back to the chosen one";
            dlg->FindChildByName(L"radio_2")->FocusForTyping(true);
            Press(Qt::Key_Space);
            EXPECT_EQ(source.Mode(), SDlgSourceChoice::kFileMode);
            dlg->EndDialog(0);
        });
    }
    // Mix: the copied clip veils the volume row, which Tab then passes by.
    SDlgMix mix;
    std::vector<SStringW> stops;
    RunModal(mix, [&] {
        ASSERT_TRUE(Opened(mix));
        ASSERT_TRUE(TabTo(mix, "radio_2"));
        Press(Qt::Key_Up);
        mix.UpdateLayout();
        for (const SWindow* stop : mix.TabStops())
            stops.push_back(stop->GetName());
        mix.EndDialog(0);
    });
    EXPECT_EQ(stops, (std::vector<SStringW>{L"radio_1", L"btn_select", L"btn_ok", L"btn_cancel"}));
}

// After the dialog's own chooser, chosen or cancelled, reached by Tab and
// Space or by a click, the folder button has the focus again and Tab goes on.
TEST_F(DialogFocusTest, AfterItsChooserTheFocusIsWhereItWas) {
    struct Row {
        Maker make;
        const char* next; // the stop after the folder button
    };
    const Row rows[] = {{Mix(), "sliderbar"}, {Insert(), "btn_ok"}, {Save(), "btn_ok"}};
    for (const Row& row : rows)
        for (bool choose : {true, false})
            for (bool byKeys : {true, false}) {
                std::unique_ptr<SDlgBase> dlg = row.make();
                SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()) +
                             (choose ? " chosen" : " cancelled") +
                             (byKeys ? " by keys" : " by a click"));
                chooser.choose = choose;
                chooser.asked = 0;
                QString after, next;
                RunModal(*dlg, [&] {
                    ASSERT_TRUE(Opened(*dlg));
                    if (byKeys) {
                        ASSERT_TRUE(TabTo(*dlg, "btn_select"));
                        Press(Qt::Key_Space);
                    } else {
                        Click(*dlg, L"btn_select");
                    }
                    // The window manager activates the dialog again.
                    QApplication::setActiveWindow(dlg->Widget());
                    SpinUntil([&] { return dlg->Widget()->isActiveWindow(); });
                    after = FocusedName(*dlg);
                    Press(Qt::Key_Tab);
                    next = FocusedName(*dlg);
                    dlg->EndDialog(0);
                });
                EXPECT_EQ(chooser.asked, 1);
                EXPECT_EQ(after.toStdString(), "btn_select");
                EXPECT_EQ(next.toStdString(), row.next);
            }
}

// A point of the dialog with nothing on it, below its caption.
QPoint EmptyPoint(SHostWnd& dlg) {
    const QRect area = dlg.GetRoot()->GetClientRect();
    for (int y = area.bottom() - 2; y > area.top(); y -= 4)
        for (int x = area.left() + 2; x < area.right(); x += 4) {
            SWindow* hit = dlg.GetRoot()->HitTest({x, y});
            if (hit && hit != dlg.GetRoot() && hit->GetObjectClass() == SStringW(L"window"))
                return {x, y};
        }
    return {};
}

// The first label below the caption.
SWindow* Label(SWindow* w) {
    if (w->IsClass(L"caption"))
        return nullptr;
    if (w->GetObjectClass() == SStringW(L"text") && w->IsVisible(true))
        return w;
    for (const auto& child : w->Children())
        if (SWindow* found = Label(child.get()))
            return found;
    return nullptr;
}

TEST_F(DialogFocusTest, AClickOnNothingOrOnALabelKeepsTheFocus) {
    noise.doProfile = 0;
    const Maker makers[] = {
        Sound(), Speed(),   Tempo(),
        Pitch(), Nyquist(), [this] { return std::make_unique<SDlgOptReduceNoice>(&noise, L""); },
        Mix(),   Insert(),  Save(),
    };
    for (const Maker& make : makers) {
        std::unique_ptr<SDlgBase> dlg = make();
        SCOPED_TRACE(WideToUtf8(dlg->GetLayoutName()));
        QString first, afterEmpty, afterLabel;
        RunModal(*dlg, [&] {
            ASSERT_TRUE(Opened(*dlg));
            first = FocusedName(*dlg);
            const QPoint empty = EmptyPoint(*dlg);
            ASSERT_FALSE(empty.isNull());
            SendMouse(dlg->Widget(), QEvent::MouseButtonPress, empty);
            SendMouse(dlg->Widget(), QEvent::MouseButtonRelease, empty);
            afterEmpty = FocusedName(*dlg);
            if (SWindow* label = Label(dlg->GetRoot()))
                Click(*dlg, label);
            afterLabel = FocusedName(*dlg);
            dlg->EndDialog(0);
        });
        EXPECT_NE(first.toStdString(), "<none>");
        EXPECT_EQ(afterEmpty.toStdString(), first.toStdString());
        EXPECT_EQ(afterLabel.toStdString(), first.toStdString());
    }
}
} // namespace
