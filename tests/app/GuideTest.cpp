/*
 * Tests the guide dialog through its named buttons. The cases cover which buttons each page shows
 * and where, each page's background skin, the quit question, the modal result and keyboard
 * navigation. GuideTest creates the guide and drives it with FireCommand. HelpPageTest points the
 * settings at a scratch ini and reads the program starts recorded by RecordingShellSpawner.
 */
#include "AppUi.h"
#include "app/SDlgGuide.h"
#include "foundation/ScratchFolder.h"
#include "online/CSettingsProvider.h"
#include "optdlg/DialogKeys.h"
#include "optdlg/OptDlgTestUtil.h"
#include "platform/RecordingShellSpawner.h"
#include "platform/files/TextRecode.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Every button the guide can show. Shown checks each of them, so an extra visible button makes a
// page comparison fail.
const wchar_t* const kButtons[] = {L"btn_close", L"btn_cancel", L"btn_continue", L"btn_learn_again",
                                   L"btn_ok",    L"btn_try",    L"btn_tutorials"};

class GuideTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        ASSERT_NE(m_guide.Create(), 0u);
    }
    void Click(const wchar_t* name) { m_guide.FindChildByName(name)->FireCommand(); }
    // Clicks continue until the page number is reached; a page at or below the current one needs
    // no clicks.
    void GoToPage(int page) {
        while (m_guide.Page() < page)
            Click(L"btn_continue");
    }
    // The visible buttons, each with its "pos" (close keeps its layout place).
    std::map<SStringW, SStringW> Shown() const {
        std::map<SStringW, SStringW> shown;
        for (const wchar_t* name : kButtons) {
            SWindow* button = m_guide.FindChildByName(name);
            if (button->IsVisible())
                shown[name] = button->GetAttribute(L"pos");
        }
        return shown;
    }
    SStringW PageSkin() const {
        return m_guide.FindChildByName(L"wnd_root")->GetAttribute(L"skin");
    }

    SDlgGuide m_guide;
};

TEST_F(GuideTest, EachPageShowsItsButtonsAtTheirPlaces) {
    using Buttons = std::map<SStringW, SStringW>;
    const SStringW close = L"967,17";
    // Indexed by page minus one. Page 1 has no close button, and pages 2 onward show close at the
    // same place.
    const Buttons pages[] = {
        {{L"btn_continue", L"397,455"}},
        {{L"btn_close", close}, {L"btn_continue", L"420,525"}},
        {{L"btn_close", close}, {L"btn_continue", L"334,489"}},
        {{L"btn_close", close}, {L"btn_continue", L"333,128"}},
        {{L"btn_close", close}, {L"btn_continue", L"265,526"}},
        {{L"btn_close", close}, {L"btn_continue", L"192,460"}},
        {{L"btn_close", close},
         {L"btn_tutorials", L"220,469"},
         {L"btn_learn_again", L"420,469"},
         {L"btn_try", L"620,469"}},
    };
    for (int page = 1; page <= SDlgGuide::kLastPage; ++page) {
        GoToPage(page);
        EXPECT_EQ(Shown(), pages[page - 1]) << "page " << page;
        // Each page's skin is guide_bg_page followed by its number, for example guide_bg_page3 for
        // page 3.
        EXPECT_EQ(PageSkin(), L"guide_bg_page" + std::to_wstring(page));
    }
}

TEST_F(GuideTest, ButtonsSitInsideThePagesWithTheirArtworkSize) {
    GoToPage(SDlgGuide::kLastPage);
    m_guide.UpdateLayout();
    QRect page = m_guide.FindChildByName(L"wnd_root")->GetWindowRect();
    // The last page's root must measure 1000 × 650, and every button on it must be non-empty and
    // fit inside that rect.
    EXPECT_EQ(page.size(), QSize(1000, 650));
    for (const wchar_t* name : {L"btn_close", L"btn_tutorials", L"btn_learn_again", L"btn_try"}) {
        QRect rc = m_guide.FindChildByName(name)->GetWindowRect();
        EXPECT_FALSE(rc.isEmpty()) << name;
        EXPECT_TRUE(page.contains(rc)) << name;
    }
}

// Close shows the quit question on the guide_bg_page8 skin with only OK and Cancel visible, and it
// leaves the window open. Cancel returns to page 3 with that page's skin.
TEST_F(GuideTest, ClosingAndCancellingTheQuitQuestionReturnsToThePage) {
    GoToPage(3);
    Click(L"btn_close");
    EXPECT_TRUE(m_guide.IsQuitQuestionShown());
    EXPECT_EQ(PageSkin(), L"guide_bg_page8");
    EXPECT_EQ(Shown(),
              (std::map<SStringW, SStringW>{{L"btn_ok", L"320,438"}, {L"btn_cancel", L"520,438"}}));
    EXPECT_NE(m_guide.GetHwnd(), 0u) << "the close button's id does not end the guide";
    Click(L"btn_cancel");
    EXPECT_FALSE(m_guide.IsQuitQuestionShown());
    EXPECT_EQ(m_guide.Page(), 3);
    EXPECT_EQ(PageSkin(), L"guide_bg_page3");
}

TEST_F(GuideTest, LearnAgainOnTheLastPageGoesBackToPageOne) {
    GoToPage(SDlgGuide::kLastPage);
    Click(L"btn_learn_again");
    EXPECT_EQ(m_guide.Page(), 1);
    EXPECT_EQ(Shown(), (std::map<SStringW, SStringW>{{L"btn_continue", L"397,455"}}));
}

TEST(GuideRun, TryAndTheQuitQuestionsOkEndWithOne) {
    InitProgramUi();
    for (bool viaQuit : {false, true}) {
        SDlgGuide guide;
        // Runs inside the guide's modal loop. Both try and the quit question's OK must make
        // DoModal return IDOK.
        QTimer::singleShot(0, [&] {
            while (guide.Page() < SDlgGuide::kLastPage)
                guide.FindChildByName(L"btn_continue")->FireCommand();
            if (viaQuit) {
                guide.FindChildByName(L"btn_close")->FireCommand();
                guide.FindChildByName(L"btn_ok")->FireCommand();
            } else {
                guide.FindChildByName(L"btn_try")->FireCommand();
            }
        });
        EXPECT_EQ(guide.DoModal(), IDOK) << viaQuit;
    }
}

// The keyboard alone: each page opens with its main button focused, so Enter
// walks from the first page to the editor.
TEST(GuideKeys, EnterAloneWalksTheGuideFromTheFirstPageToTheEnd) {
    InitProgramUi();
    SDlgGuide guide;
    std::vector<std::string> pressed; // the button each Enter went to
    // The focus wait comes first because key presses before any widget has focus would go nowhere.
    const int code = RunModal(guide, [&] {
        ASSERT_TRUE(SpinUntil([] { return QApplication::focusWidget() != nullptr; }));
        for (int page = 1; page <= SDlgGuide::kLastPage; ++page) {
            pressed.push_back(FocusedName(guide).toStdString());
            Press(Qt::Key_Return);
        }
    });
    EXPECT_EQ(code, IDOK);
    // Continue on each page but the last, then try: with kLastPage at 7, that is six continues and
    // one try.
    std::vector<std::string> mains(SDlgGuide::kLastPage - 1, "btn_continue");
    mains.push_back("btn_try");
    EXPECT_EQ(pressed, mains);
}

// Tab and Shift+Tab go round a page's buttons as they read, left to right,
// from the main button.
TEST(GuideKeys, TabFollowsReadingOrderOnTheLastPageAndTheQuitQuestion) {
    InitProgramUi();
    SDlgGuide guide;
    // Records the focused button before the first key and after each key, and sends Backtab with
    // Shift.
    const auto visit = [&](std::initializer_list<int> keys) {
        std::vector<std::string> seen{FocusedName(guide).toStdString()};
        for (int key : keys) {
            Press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            seen.push_back(FocusedName(guide).toStdString());
        }
        return seen;
    };
    RunModal(guide, [&] {
        ASSERT_TRUE(SpinUntil([] { return QApplication::focusWidget() != nullptr; }));
        while (guide.Page() < SDlgGuide::kLastPage)
            guide.FindChildByName(L"btn_continue")->FireCommand();
        // Trace: starting on try, Tab wraps round to tutorials and then reaches learn again, and a
        // third Tab returns to try. Shift+Tab then goes back to learn again.
        EXPECT_EQ(visit({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}),
                  (std::vector<std::string>{"btn_try", "btn_tutorials", "btn_learn_again",
                                            "btn_try", "btn_learn_again"}));
        guide.FindChildByName(L"btn_close")->FireCommand();
        EXPECT_EQ(visit({Qt::Key_Tab, Qt::Key_Tab}),
                  (std::vector<std::string>{"btn_ok", "btn_cancel", "btn_ok"}))
            << "the quit question";
        // Ending with IDCANCEL lets RunModal's loop return.
        guide.EndDialog(IDCANCEL);
    });
}

// Esc is the close button on a page, and cancels the quit question; on the
// first page, which can only be continued, it does nothing.
TEST(GuideKeys, EscAsksToQuitAndEscAgainGoesBackToThePage) {
    InitProgramUi();
    SDlgGuide guide;
    // Trace: Esc on page 1 does nothing, and Enter moves to page 2. Esc then opens the quit
    // question with OK focused, and a second Esc goes back to page 2 with continue focused. A
    // third Esc reopens the question, and Enter on OK ends the guide.
    const int code = RunModal(guide, [&] {
        ASSERT_TRUE(SpinUntil([] { return QApplication::focusWidget() != nullptr; }));
        Press(Qt::Key_Escape);
        EXPECT_FALSE(guide.IsQuitQuestionShown()) << "page 1";
        EXPECT_EQ(guide.Page(), 1);
        Press(Qt::Key_Return);
        Press(Qt::Key_Escape);
        EXPECT_TRUE(guide.IsQuitQuestionShown());
        EXPECT_EQ(FocusedName(guide).toStdString(), "btn_ok");
        Press(Qt::Key_Escape);
        EXPECT_FALSE(guide.IsQuitQuestionShown());
        EXPECT_EQ(guide.Page(), 2);
        EXPECT_EQ(FocusedName(guide).toStdString(), "btn_continue");
        Press(Qt::Key_Escape);
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(code, IDOK) << "Enter on the quit question ends the guide";
}
} // namespace

namespace {
class HelpPageTest : public GuideTest {
protected:
    // Puts the default ini path back so later tests read the real settings.
    void TearDown() override {
        CSettingsProvider::SetIniPathForTests(CSettingsProvider::DefaultIniPath());
    }
    void SetHelpAddress(const std::wstring& address) {
        // The key is jcurl in the Config section. The file is written as UTF-16LE behind the FF FE
        // byte-order mark.
        std::wstring ini = L"[Config]\r\njcurl=" + address + L"\r\n";
        m_scratch.WriteFile("settings.ini", "\xFF\xFE" + EncodeUtf16Le(ini));
        CSettingsProvider::SetIniPathForTests(m_scratch.WidePath("settings.ini"));
    }
    // Every argument of every program started since the last clear.
    std::vector<std::string> Opened() const {
        std::vector<std::string> opened;
        for (const auto& call : m_spawner.calls)
            opened.insert(opened.end(), call.args.begin(), call.args.end());
        return opened;
    }
    ScratchFolder m_scratch;
    RecordingShellSpawner m_spawner;
};

TEST_F(HelpPageTest, TutorialsOpensOnlyWebAddressesAndStaysOpen) {
    const std::string builtIn = EncodeUtf8(kHelpPageAddress);
    // http and https addresses open as given. An empty address, other schemes and plain paths all
    // open kHelpPageAddress instead.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"https://help.example.org/audio", "https://help.example.org/audio"},
        {L"http://help.example.org/", "http://help.example.org/"},
        {L"", builtIn},
        {L"file:///etc/passwd", builtIn},
        {L"javascript:x", builtIn},
        {L"/usr/bin/xterm", builtIn},
    };
    GoToPage(SDlgGuide::kLastPage);
    for (const auto& [address, opened] : cases) {
        SetHelpAddress(address);
        m_spawner.calls.clear();
        Click(L"btn_tutorials");
        // Each click must start exactly one program with one argument, the address. The guide must
        // stay open on the last page afterwards.
        EXPECT_EQ(Opened(), std::vector<std::string>{opened}) << EncodeUtf8(address);
        EXPECT_NE(m_guide.GetHwnd(), 0u);
        EXPECT_EQ(m_guide.Page(), SDlgGuide::kLastPage);
    }
}
} // namespace
