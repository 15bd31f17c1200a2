/*
 * Drives the web dialog against a fake engine and a recording shell spawner, checking its panels,
 * its size at several DPI scales, the codes that end its modal loop and what page scripts may do.
 * Each test creates the dialog, feeds it engine events through the fake or posts its own messages
 * to it, and reads back visibility, size, focus and the spawner's list. The fixture registers the
 * webkit control and installs the spawner before each test, then removes the spawner and the DPI
 * source afterwards so no test's scale or spawner leaks into the next. RunWith queues a step on
 * the event loop before starting DoModal, so the step sees a running modal dialog.
 */
#include "online/ui/web/SDlgWke.h"
#include "app/AppUi.h"
#include "kit/program/DpiScale.h"
#include "online/ui/web/SWkeWebkit.h"
#include "online/web/FakeWke.h"
#include "platform/shell/Shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Records every argument the dialog would pass to the shell instead of starting anything, so tests
// can check which addresses were opened and in what order.
class RecordingSpawner : public IShellSpawner {
public:
    int Spawn(const std::string&, const std::vector<std::string>& args) override {
        opened.insert(opened.end(), args.begin(), args.end());
        return 0;
    }
    std::vector<std::string> opened;
};

class SDlgWkeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        TestApp()->RegisterWindowClass<SWkeWebkit>();
        SetShellSpawnerForTests(&spawner);
    }
    void TearDown() override {
        SetShellSpawnerForTests(nullptr);
        SetDpiPercentSource(nullptr);
    }
    // A missing child counts as not shown, so a name the layout lacks fails the check instead of
    // crashing.
    static bool Shown(SDlgWke& dlg, const wchar_t* name) {
        SWindow* w = dlg.FindChildByName(name);
        return w && w->IsVisible();
    }
    // Runs the dialog; once it is up, the step runs from the event loop.
    static int RunWith(SDlgWke& dlg, std::function<void()> step) {
        QTimer::singleShot(0, std::move(step));
        return dlg.DoModal();
    }
    FakeWke wke;
    RecordingSpawner spawner;
};

TEST_F(SDlgWkeTest, OpensOnTheLoadingPanelWithTheCaptionCollapsed) {
    SDlgWke dlg;
    dlg.SetUrl(L"https://example.org/about");
    ASSERT_NE(dlg.Create(), 0u);
    EXPECT_EQ(dlg.GetMode(), 1);
    EXPECT_EQ(dlg.GetLoadState(), SDlgWke::kNotLoaded);
    EXPECT_TRUE(Shown(dlg, L"wnd_loading"));
    EXPECT_FALSE(Shown(dlg, L"wnd_error"));
    EXPECT_FALSE(Shown(dlg, L"caption_wke"));
    EXPECT_EQ(wke.lastUrl, L"https://example.org/about");
    EXPECT_NE(dlg.GetWebView(), nullptr);
    // The dialog starts at 140 by 140 for its content plus the root's padding on each side.
    int pad[4];
    dlg.GetRoot()->GetPadding(pad);
    EXPECT_EQ(dlg.GetWindowRect().size(), QSize(140 + pad[0] + pad[2], 140 + pad[1] + pad[3]));
}

TEST_F(SDlgWkeTest, FailedLoadShowsAScaledErrorPanelAndRefreshGoesBackToLoading) {
    for (int percent : {100, 150}) {
        // A fixed DPI source makes the dialog's scale equal the percent under test.
        SetDpiPercentSource([percent](HWND) { return percent; });
        SDlgWke dlg;
        ASSERT_NE(dlg.Create(), 0u);
        ASSERT_EQ(dlg.GetScale(), percent);
        dlg.SendMessage(UM_WEBVIEW_LOAD, WPARAM(std::intptr_t(SDlgWke::kNotLoaded)));
        // The error panel is 160 at 100 percent and 160 times 1.5, which is 240, at 150 percent.
        const int side = percent == 100 ? 160 : 240;
        EXPECT_EQ(dlg.GetWindowRect().size(), QSize(side, side)) << percent;
        EXPECT_TRUE(Shown(dlg, L"wnd_error"));
        EXPECT_FALSE(Shown(dlg, L"wke_test"));
        EXPECT_FALSE(Shown(dlg, L"wnd_loading"));

        // Refresh returns to the loading layout: 140 content plus 7 padding on each side, both
        // scaled by the percent.
        dlg.FindChildByName(L"btn_flush")->FireCommand();
        EXPECT_TRUE(Shown(dlg, L"wnd_loading"));
        EXPECT_FALSE(Shown(dlg, L"wnd_error"));
        EXPECT_TRUE(Shown(dlg, L"wke_test"));
        EXPECT_EQ(dlg.GetWindowRect().width(), DpToPx(140, percent) + 2 * DpToPx(7, percent));
    }
}

TEST_F(SDlgWkeTest, LoadedPageSizesTheDialog) {
    // The fake reports these contents once loading finishes, and the dialog takes them as its
    // content size plus padding.
    wke.contentsWidth = 320;
    wke.contentsHeight = 200;
    SDlgWke dlg;
    ASSERT_NE(dlg.Create(), 0u);
    wke.FinishLoad();
    // The loaded state arrives through the event loop, so the test spins until it is seen rather
    // than checking at once.
    ASSERT_TRUE(SpinUntil([&] { return dlg.GetLoadState() == SDlgWke::kLoaded; }));
    int pad[4];
    dlg.GetRoot()->GetPadding(pad);
    EXPECT_EQ(dlg.GetWindowRect().size(), QSize(320 + pad[0] + pad[2], 200 + pad[1] + pad[3]));
    EXPECT_FALSE(Shown(dlg, L"wnd_loading"));
    EXPECT_EQ(dlg.GetFocus(), dlg.FindChildByName(L"wke_test"));
}

TEST_F(SDlgWkeTest, DpiChangeSizesTheDialogAgain) {
    SWkeWebkit::SetScreenDpiPercent(150);
    wke.contentsWidth = 300;
    wke.contentsHeight = 240;
    SDlgWke dlg;
    ASSERT_NE(dlg.Create(), 0u);
    QRect suggested(30, 40, 1, 1);
    // Both words of wParam carry 144 DPI, which at a base of 96 is a scale of 150.
    dlg.SendMessage(WM_DPICHANGED, WPARAM(144) << 16 | 144, reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(dlg.GetScale(), 150);
    // A DPI change while still loading keeps the loading panel rather than treating the change as
    // a failure.
    EXPECT_TRUE(Shown(dlg, L"wnd_loading")) << "still loading, not failed";
    EXPECT_EQ(dlg.GetWindowRect().width(), DpToPx(140, 150) + 2 * DpToPx(7, 150));

    // wParam 0 reports a successful load, so the dialog sizes itself to the page.
    dlg.SendMessage(UM_WEBVIEW_LOAD, 0);
    EXPECT_EQ(dlg.GetWindowRect().size(),
              QSize(300 + 2 * DpToPx(7, 150), 240 + 2 * DpToPx(7, 150)));
    dlg.SendMessage(WM_DPICHANGED, WPARAM(96) << 16 | 96, reinterpret_cast<LPARAM>(&suggested));
    // Dropping to 96 DPI divides the page by 1.5: 300 becomes 200 and 240 becomes 160, each plus 7
    // padding per side.
    EXPECT_EQ(dlg.GetWindowRect().size(), QSize(200 + 14, 160 + 14))
        << "the page at the new factor";
    SWkeWebkit::SetScreenDpiPercent(100);
}

TEST_F(SDlgWkeTest, NotifyCodesEndTheDialog) {
    // Each pair is a notify code and the modal result it must end with; -1 ends with IDCLOSE while
    // the other codes pass through unchanged.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {-1, IDCLOSE}, {-2, -2}, {-3, -3}};
    for (const auto& c : cases) {
        SDlgWke dlg;
        const int code = RunWith(dlg, [&] {
            // Sent synchronously first, code 5 must leave the modal loop running; the code under
            // test is then posted so it ends the dialog.
            dlg.SendMessage(UM_WEBDLG_NOTIFY, WPARAM(std::intptr_t(5)));
            EXPECT_TRUE(dlg.IsModalRunning()) << "other codes do nothing";
            PostMessage(dlg.GetHwnd(), UM_WEBDLG_NOTIFY, WPARAM(std::intptr_t(c.first)), 0);
        });
        EXPECT_EQ(code, c.second) << c.first;
    }
}

TEST_F(SDlgWkeTest, PagesOpenOnlyWebAddressesAndOnlyFromKnownViews) {
    SDlgWke dlg;
    ASSERT_NE(dlg.Create(), 0u);
    wkeWebView view = dlg.GetWebView();
    // File paths, relative paths, script URLs and the empty string are each tried through both
    // script entry points and none may reach the spawner.
    for (const wchar_t* address :
         {L"file:///etc/passwd", L"/etc/passwd", L"etc/passwd", L"javascript:alert(1)", L""}) {
        wke.CallJs("jsAboutDlgNotify", {L"2", address}, view);
        wke.CallJs("wc_OpenUrl", {address}, view);
    }
    EXPECT_TRUE(spawner.opened.empty());
    // A null view belongs to no control, so calls from it are ignored even for a valid web
    // address.
    wke.CallJs("jsAboutDlgNotify", {L"2", L"https://example.org/a"}, nullptr);
    wke.CallJs("wc_OpenUrl", {L"https://example.org/a"}, nullptr);
    EXPECT_TRUE(spawner.opened.empty()) << "a view no control shows reaches nothing";
    // The notify call returns nothing to the page, which the fake reports as undefined.
    EXPECT_EQ(wke.CallJs("jsAboutDlgNotify", {L"2", L"https://example.org/a"}, view),
              FakeWke::kUndefined);
    wke.CallJs("wc_OpenUrl", {L"http://example.org/b"}, view);
    // Both the https and the http address are opened, in call order, through the two entry points.
    EXPECT_EQ(spawner.opened,
              (std::vector<std::string>{"https://example.org/a", "http://example.org/b"}));
}

TEST_F(SDlgWkeTest, PageScriptsCloseTheirDialog) {
    SDlgWke notified;
    EXPECT_EQ(RunWith(notified,
                      [&] {
                          // The call from a null view is ignored, so only the second call, from
                          // the dialog's own view, ends the dialog with IDCLOSE.
                          wke.CallJs("jsAboutDlgNotify", {L"-1"}, nullptr);
                          wke.CallJs("jsAboutDlgNotify", {L"-1"}, notified.GetWebView());
                      }),
              IDCLOSE);
    SDlgWke tip;
    // The tip script ends its dialog with IDCANCEL.
    EXPECT_EQ(RunWith(tip, [&] { wke.CallJs("jsCommonTipDlg", {}, tip.GetWebView()); }), IDCANCEL);
}

TEST_F(SDlgWkeTest, PageTextGoesOntoTheClipboard) {
    SDlgWke dlg;
    ASSERT_NE(dlg.Create(), 0u);
    // A non-ASCII character checks that the text reaches the clipboard without loss.
    wke.CallJs("jsCopyTextData", {L"copied \u00e9"}, dlg.GetWebView());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"copied \u00e9");
}
} // namespace
