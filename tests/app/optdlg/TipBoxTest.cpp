/*
 * Tests the tip box SDlgTipH and, for close handling, SDlgTipChina. The fixture installs a
 * recording shell spawner, so clicked links are captured instead of started. Each test builds a
 * box from a template index and either creates it or runs it modally. OnPage finds controls on the
 * tab page that the index selects, falling back to the box for caption controls. The checks cover
 * size per template, widening for long lines, caption overrides, button codes, WM_CLOSE and which
 * link texts open.
 */
#include "../AppUi.h"
#include "OptDlgTestUtil.h"
#include "app/optdlg/SDlgTipH.h"
#include "kit/MeasureText.h"
#include "kit/SControls.h"
#include "kit/program/SDlgTipChina.h"
#include "platform/messages/Messages.h"
#include "platform/shell/Shell.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
class RecordingSpawner : public IShellSpawner {
public:
    // Stores each path and argument list in call order and starts nothing.
    int Spawn(const std::string& path, const std::vector<std::string>& argv) override {
        calls.push_back({path, argv});
        return 0;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

class TipBoxTest : public ::testing::Test {
protected:
    // A control of the page the box shows.
    static SWindow* OnPage(SDlgTipH& box, const SStringW& name) {
        STabCtrl* tabs = box.FindChildByName2<STabCtrl>(L"tab_page");
        // The shown page is the tab's current selection. Controls not found there, such as the
        // title, are looked up on the box itself.
        SWindow* own = tabs->Children()[size_t(tabs->GetCurSel())]->FindChildByName(name);
        return own ? own : box.FindChildByName(name); // the caption's
    }
    void SetUp() override {
        InitProgramUi();
        SetShellSpawnerForTests(&spawner);
    }
    void TearDown() override { SetShellSpawnerForTests(nullptr); }
    RecordingSpawner spawner;
};

TEST_F(TipBoxTest, EachTemplateHasItsSize) {
    struct Case {
        int index;
        QSize size;
    };
    // Indices 0 and 1, and 2 and 3, share a size.
    for (Case c : {Case{0, {374, 251}},
                   {1, {374, 251}},
                   {2, {334, 182}},
                   {3, {334, 182}},
                   {4, {334, 206}},
                   {5, {455, 272}},
                   {8, {361, 206}}}) {
        // 确认 and 取消 are the default words, which leave the page's own button captions in place.
        SDlgTipH box(c.index, L"Short", L"", L"Tips", L"确认", L"取消");
        ASSERT_NE(box.Create(), 0u);
        EXPECT_EQ(box.GetWindowRect().size(), c.size) << c.index;
    }
}

TEST_F(TipBoxTest, LongLinesWidenTheBoxAndTheTwoLinePageKeepsItsHeight) {
    const SStringW line(60, L'W');
    for (int index : {3, 4}) {
        SDlgTipH box(index, line, L"second", L"Tips", L"确认", L"取消");
        ASSERT_NE(box.Create(), 0u);
        SWindow* text = OnPage(box, L"text_tipText1");
        ASSERT_NE(text, nullptr);
        const int width = MeasureText(line, false, text).width();
        ASSERT_GT(width, 300);
        // The box is the first line's measured width plus 40 wide. Index 4 keeps 206 high and
        // index 3 keeps 182 despite the second line.
        EXPECT_EQ(box.GetWindowRect().width(), width + 40) << index;
        EXPECT_EQ(box.GetWindowRect().height(), index == 4 ? 206 : 182);
        EXPECT_EQ(text->GetWindowText(), line);
    }
}

TEST_F(TipBoxTest, CaptionsReplaceThePagesUnlessTheDefaultWords) {
    // Words other than the defaults replace the page's button captions.
    SDlgTipH own(2, L"Delete?", L"", L"Tips", L"Yes", L"No");
    ASSERT_NE(own.Create(), 0u);
    EXPECT_EQ(TextOf(own, L"text_title"), L"Tips");
    EXPECT_EQ(OnPage(own, L"btn_ok")->GetWindowText(), L"Yes");
    EXPECT_EQ(OnPage(own, L"btn_cancel")->GetWindowText(), L"No");
    SDlgTipH kept(2, L"Delete?", L"", L"Tips", L"确认", L"取消");
    ASSERT_NE(kept.Create(), 0u);
    // The page's own captions, through the English tables.
    EXPECT_EQ(OnPage(kept, L"btn_ok")->GetWindowText(), L"OK");
    EXPECT_EQ(OnPage(kept, L"btn_cancel")->GetWindowText(), L"Cancel");
}

TEST_F(TipBoxTest, ButtonsEndWithTheirCodes) {
    struct Case {
        const wchar_t* button;
        int code;
    };
    // OK ends with 1, Cancel with 2, and the close button with 8.
    for (Case c : {Case{L"btn_ok", 1}, {L"btn_cancel", 2}, {L"btn_close", 8}}) {
        SDlgTipH box(4, L"one", L"two", L"Tips", L"确认", L"取消");
        EXPECT_EQ(RunModal(box, [&] { Click(box, OnPage(box, c.button)); }), c.code);
    }
}

// Runs the box until the message ends it; a box that stays open ends after a
// bound with kStepsLeftOpen.
int RunUntilClosed(SDlgBase& box, bool posted) {
    // After 10 seconds the bound ends the box with kStepsLeftOpen, so a box that ignored WM_CLOSE
    // fails instead of hanging.
    constexpr int kBoundMs = 10000;
    // The timers are tied to scope. When it is destroyed on return, a pending bound timer is
    // dropped and never touches a finished box.
    QObject scope;
    // A zero delay fires only once DoModal's loop is running, so the close arrives while the box
    // is modal.
    QTimer::singleShot(0, &scope, [&] {
        if (posted)
            PostMessage(box.GetHwnd(), WM_CLOSE, 0, 0);
        else
            SendMessage(box.GetHwnd(), WM_CLOSE, 0, 0);
    });
    QTimer::singleShot(kBoundMs, &scope, [&] { box.EndDialog(kStepsLeftOpen); });
    return box.DoModal();
}

TEST_F(TipBoxTest, SentOrPostedCloseEndsTipAndMessageBoxesWith8) {
    using Make = std::function<std::unique_ptr<SDlgBase>()>;
    const std::pair<const char*, Make> boxes[] = {
        {"tip box",
         []() -> std::unique_ptr<SDlgBase> {
             return std::make_unique<SDlgTipH>(4, L"one", L"two", L"Tips", L"确认", L"取消");
         }},
        {"message box", []() -> std::unique_ptr<SDlgBase> {
             return std::make_unique<SDlgTipChina>(L"Tips", L"one", L"two", L"icon_tip", L"OK",
                                                   L"No");
         }}};
    for (const auto& [name, make] : boxes)
        for (bool posted : {false, true}) {
            SCOPED_TRACE(std::string(name) + (posted ? " posted" : " sent"));
            // Both boxes, closed either way, must end with IDCLOSE, the 8 of the test's name.
            EXPECT_EQ(RunUntilClosed(*make(), posted), IDCLOSE);
        }
}

TEST_F(TipBoxTest, AboutLinksOpenOnlyWebAddresses) {
    // The second text is a file address. Clicking it must neither spawn anything nor close the
    // box.
    SDlgTipH box(5, L"https://example.org/", L"file:///etc/passwd", L"About", L"确认", L"取消");
    EXPECT_EQ(RunModal(box,
                       [&] {
                           SWindow* link = OnPage(box, L"text_tipText1");
                           EXPECT_EQ(link->GetWindowText(), L"https://example.org/");
                           Click(box, link);
                           Click(box, OnPage(box, L"text_tipText2"));
                           EXPECT_TRUE(box.IsModalRunning());
                           Click(box, OnPage(box, L"btn_ok"));
                       }),
              1);
    ASSERT_EQ(spawner.calls.size(), 1u);
    // Only the web address is handed to the spawner, as the last argument.
    EXPECT_EQ(spawner.calls[0].second.back(), "https://example.org/");
}
} // namespace
