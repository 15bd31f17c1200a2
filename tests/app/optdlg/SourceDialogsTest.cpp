/*
 * Tests the insert-audio and mix option dialogs and the time-text helpers they rely on. The
 * fixture builds the program UI and installs a fake file-open dialog in place of the real one. The
 * fake records how it was asked and returns a prepared list. Most tests run a dialog modally with
 * a scripted body of clicks and typing, then check the return code and the dialog's accessors once
 * it has closed. The time-text tests call NormaliseTimeText and TimeTextSeconds directly with
 * tables of inputs.
 */
#include "../AppUi.h"
#include "OptDlgTestUtil.h"
#include "app/FileDialogs.h"
#include "app/SDlgTooltip.h"
#include "app/optdlg/OptionText.h"
#include "app/optdlg/SDlgInsertAudio.h"
#include "app/optdlg/SDlgMix.h"
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {
// Answers the file-open dialog with the next prepared answer.
class FakeFileDialogs : public IFileDialogs {
public:
    // Keeps the filters and the many flag, and counts the calls so tests can check how the dialog
    // asked. It returns answer unchanged, so the default empty answer is what the cancelled-choice
    // test relies on.
    std::vector<std::wstring> OpenFiles(const Filters& filters, bool many) override {
        lastFilters = filters;
        lastMany = many;
        ++asked;
        return answer;
    }
    std::wstring PickFolder(const std::wstring&) override { return L""; }
    std::vector<std::wstring> answer;
    Filters lastFilters;
    // Starts true so that a later EXPECT_FALSE proves the dialog really passed false.
    bool lastMany = true;
    int asked = 0;
};

class SourceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        // Without the fake, btn_select would reach a real chooser. TearDown clears it so no later
        // code reaches this fixture's destroyed member.
        SetFileDialogsForTests(&files);
    }
    void TearDown() override { SetFileDialogsForTests(nullptr); }
    static bool Checked(SHostWnd& dlg, const SStringW& name) {
        return dlg.FindChildByName(name)->IsChecked();
    }
    FakeFileDialogs files;
};

TEST(InsertTimeText, NormalisesAsTyped) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
    };
    // Bare digits count the last two as hundredths: "1234" becomes 00:12.34. A one-digit fraction
    // is padded on the left, "0:75.5" giving 75.05, and seconds over 59 stay as typed. "1:2" falls
    // back to zero, while "::3:4.5" keeps its last two pieces. Huge minutes stop at 2147483647,
    // and the 30-character input falls back to zero.
    for (Case c : {Case{L"1234", L"00:12.34"},
                   {L"12345", L"01:23.45"},
                   {L"530", L"00:05.30"},
                   {L"5", L"00:05.00"},
                   {L"abc", L"00:00.00"},
                   {L"0:75.5", L"00:75.05"},
                   {L"1:2", L"00:00.00"},
                   {L"9999912345", L"991:23.45"},
                   {L"::3:4.5", L"03:04.05"},
                   {L"99999999999:1.1", L"2147483647:01.01"},
                   {L"", L"00:00.00"},
                   {L"000000000000000000000000000001", L"00:00.00"}})
        EXPECT_EQ(NormaliseTimeText(c.typed), c.shown) << WideToUtf8(c.typed);
}

TEST(InsertTimeText, SecondsCountTheLastPieceInHundredths) {
    double seconds = -1;
    // The piece after the dot is hundredths, so "5" adds 0.05 and not 0.5.
    ASSERT_TRUE(TimeTextSeconds(L"00:01.5", seconds));
    EXPECT_DOUBLE_EQ(seconds, 1.05);
    // 1 minute is 60, plus 23, plus 0.45, giving 83.45.
    ASSERT_TRUE(TimeTextSeconds(L"01:23.45", seconds));
    EXPECT_DOUBLE_EQ(seconds, 83.45);
    // Text without a colon is refused rather than read as bare digits.
    EXPECT_FALSE(TimeTextSeconds(L"1234", seconds));
    // 26 ones plus ":1.1" makes 30 characters, one past the accepted length.
    EXPECT_FALSE(TimeTextSeconds(SStringW(26, L'1') + L":1.1", seconds)) << "over 29 characters";
}

// An untouched dialog starts in file mode with radio_2 checked. OK then returns 1 with an empty
// path and zero silence.
TEST_F(SourceDialogsTest, InsertUntouchedIsAFileWithoutPath) {
    SDlgInsertAudio dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           EXPECT_EQ(TextOf(dlg, L"edit_spin"), L"00:00.00");
                           EXPECT_TRUE(Checked(dlg, L"radio_2"));
                           EXPECT_FALSE(Checked(dlg, L"radio_1"));
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Mode(), 1);
    EXPECT_EQ(dlg.FilePath(), L"");
    EXPECT_EQ(dlg.SilenceSeconds(), 0.0);
}

TEST_F(SourceDialogsTest, InsertSilenceNormalisesWhenTheEditLosesFocus) {
    SDlgInsertAudio dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Click(dlg, L"radio_1");
                           EXPECT_TRUE(Checked(dlg, L"radio_1"));
                           EXPECT_FALSE(Checked(dlg, L"radio_2"));
                           Type(dlg, L"edit_spin", L"1234");
                           // Normalising happens when the edit loses focus, so the text only
                           // changes after this click elsewhere.
                           Click(dlg, L"background"); // a press outside the edit
                           EXPECT_EQ(TextOf(dlg, L"edit_spin"), L"00:12.34");
                           // OK is pressed straight after typing, yet the result is still 1.05
                           // seconds.
                           Type(dlg, L"edit_spin", L"00:01.5");
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Mode(), 0);
    EXPECT_DOUBLE_EQ(dlg.SilenceSeconds(), 1.05);
}

TEST_F(SourceDialogsTest, InsertRefusesAnUnreadableLengthWithAToast) {
    SDlgTooltip* toast = SDlgTooltip::Instance();
    // The tooltip singleton is created and hidden first, so any later visibility comes from the
    // refused OK.
    ASSERT_NE(toast->Create(), 0u);
    toast->ShowWindow(false);
    SDlgInsertAudio dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Type(dlg, L"edit_spin", L"12:30");
                           SEdit* edit = dlg.FindChildByName2<SEdit>(L"edit_spin");
                           // OK straight from the edit: the kill-focus turns it into 00:00.00.
                           edit->SimulateUserInput(L"1:2");
                           dlg.SetFocus(nullptr);
                           EXPECT_EQ(TextOf(dlg, L"edit_spin"), L"00:00.00");
                           // Setting the text directly causes no focus change, so no normalising
                           // happens and "12:30" reaches the OK handler as typed.
                           edit->SetWindowText(L"12:30"); // as if the focus never left
                           dlg.FindChildByName(L"btn_ok")->FireCommand();
                           // The refused OK leaves the dialog running and shows the toast. Cancel
                           // then ends it with 0.
                           EXPECT_TRUE(dlg.IsModalRunning());
                           EXPECT_TRUE(toast->IsWindowVisible());
                           Click(dlg, L"btn_cancel");
                       }),
              0);
    toast->DestroyWindow(); // a toast left showing would lie over the next test's windows
}

TEST_F(SourceDialogsTest, ChoosingAFileSwitchesToFileMode) {
    files.answer = {L"/music/a.mp3", L"/music/b.mp3"};
    // One filter is passed in, and the size check shows it reached the file dialog unchanged.
    SDlgInsertAudio dlg(IFileDialogs::Filters{{L"MP3", L"*.mp3"}});
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Click(dlg, L"radio_1");
                           // The fake returns two paths with many false, and only the first is
                           // shown and kept. Choosing a file moves the check from radio_1 to
                           // radio_2.
                           Click(dlg, L"btn_select");
                           EXPECT_EQ(TextOf(dlg, L"edit_select"), L"/music/a.mp3");
                           EXPECT_TRUE(Checked(dlg, L"radio_2"));
                           EXPECT_FALSE(Checked(dlg, L"radio_1"));
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(files.asked, 1);
    EXPECT_FALSE(files.lastMany);
    ASSERT_EQ(files.lastFilters.size(), 1u);
    EXPECT_EQ(dlg.Mode(), 1);
    EXPECT_EQ(dlg.FilePath(), L"/music/a.mp3");
}

// The fake's answer is left empty here, so the choice returns nothing and radio_1 stays checked,
// giving mode 0.
TEST_F(SourceDialogsTest, CancelledFileChoiceChangesNothing) {
    SDlgMix dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           Click(dlg, L"radio_1");
                           Click(dlg, L"btn_select");
                           EXPECT_TRUE(Checked(dlg, L"radio_1"));
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Mode(), 0);
    EXPECT_EQ(dlg.FilePath(), L"");
}

TEST_F(SourceDialogsTest, MixVeilsTheVolumeForTheCopiedClip) {
    SDlgMix dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           SWindow* veil = dlg.FindChildByName(L"wnd_volume");
                           EXPECT_FALSE(veil->IsVisible());
                           Click(dlg, L"radio_1");
                           EXPECT_TRUE(veil->IsVisible());
                           EXPECT_FALSE(Checked(dlg, L"radio_2"));
                           // In copied-clip mode the veil is shown and the percent field is
                           // disabled.
                           EXPECT_TRUE(dlg.FindChildByName(L"pencent")->IsDisabled());
                           Click(dlg, L"radio_2");
                           EXPECT_FALSE(veil->IsVisible());
                           EXPECT_FALSE(Checked(dlg, L"radio_1"));
                           // 250 is brought down to 200 on leaving the field, and the slider moves
                           // to match.
                           TypeAndLeave(dlg, L"pencent", L"250");
                           EXPECT_EQ(TextOf(dlg, L"pencent"), L"200");
                           EXPECT_EQ(dlg.FindChildByName2<SSliderBar>(L"sliderbar")->GetValue(),
                                     200);
                           Click(dlg, L"btn_ok");
                       }),
              1);
    EXPECT_EQ(dlg.Volume(), 200);
    EXPECT_EQ(dlg.Mode(), 1);
}

TEST_F(SourceDialogsTest, MixVolumeFollowsTheSliderAndTakesZero) {
    SDlgMix dlg;
    // Created without a modal loop, so the test drives the controls directly.
    ASSERT_NE(dlg.Create(), 0u);
    // DragSlider returns the position actually reached. Both the text field and Volume follow that
    // position.
    const int pos = DragSlider(dlg, L"sliderbar", 60);
    EXPECT_EQ(TextOf(dlg, L"pencent"), std::to_wstring(pos));
    EXPECT_EQ(dlg.Volume(), pos);
    // Zero is accepted as a volume rather than treated as empty.
    Type(dlg, L"pencent", L"0");
    EXPECT_EQ(dlg.Volume(), 0);
}
} // namespace
