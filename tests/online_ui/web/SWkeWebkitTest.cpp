/*
 * Tests the web view control against a fake engine: the order of engine calls when it is created
 * and destroyed, reloading on url changes, how load results and engine callbacks become host
 * messages and events, and how input, caret, cursor, content size and painting convert between
 * control pixels and engine pixels. The engine factor is the screen DPI percent over the host's
 * kit scale, so tests set the screen percent and check coordinates on each side of the conversion.
 * A recording host logs each posted load result so tests can see its order relative to the
 * control's events. The paint subclass gives the fake a small known page and draws the control
 * onto a green image to compare pixels.
 */
#include "online/ui/web/SWkeWebkit.h"
#include "kit/KitTestApp.h"
#include "kit/SHostWnd.h"
#include "online/ui/web/WebViewRegistry.h"
#include "online/web/FakeWke.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A host that records the load results posted to it.
class RecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Only the load message is logged, and the message still goes to the base host so normal
    // handling is unchanged.
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == UM_WEBVIEW_LOAD)
            order.push_back("load " + std::to_string(int(wParam)));
        return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
    }
    std::vector<std::string> order;
};

// Packs x into the low 16 bits and y into the high 16 bits; the 16-bit casts keep a negative
// coordinate as its two's complement word instead of spilling into the other half.
LPARAM Point(int x, int y) {
    return LPARAM(std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y)) << 16);
}

class SWkeWebkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen percent is global and persists, so both SetUp and TearDown put it back to 100
        // for the next test.
        TestApp()->RegisterWindowClass<SWkeWebkit>();
        SWkeWebkit::SetScreenDpiPercent(100);
    }
    void TearDown() override { SWkeWebkit::SetScreenDpiPercent(100); }
    // A 400 x 300 host with the view at (10, 20), 200 x 100.
    std::unique_ptr<RecordingHost> MakeHost(const std::string& attrs) {
        // Each call registers the layout again with the given extra attributes before building a
        // host from it.
        AddTestLayout(L"wke_host", "",
                      "<wkeWebkit name=\"wke_test\" pos=\"10,20\" size=\"200,100\" " + attrs +
                          "/>");
        auto host = std::make_unique<RecordingHost>(L"LAYOUT:wke_host");
        EXPECT_NE(host->Create(), 0u);
        return host;
    }
    static SWkeWebkit* View(SHostWnd& host) {
        return host.FindChildByName2<SWkeWebkit>(L"wke_test");
    }
    FakeWke wke;
};

TEST_F(SWkeWebkitTest, CreationSetsTheViewUpInOrderAndLoadsTheStoredUrl) {
    auto host = MakeHost("url=\"https://example.org/a\" colorBkgnd=\"#11223344\"");
    SWkeWebkit* view = View(*host);
    ASSERT_NE(view, nullptr);
    // The engine is configured in this exact order, with its handlers installed and its storage
    // paths and settings applied before the stored url is loaded once.
    EXPECT_EQ(wke.calls,
              (std::vector<std::string>{"create", "transparent", "noNewWindow", "onFail",
                                        "onFinish", "onCreateView", "onPaint", "onBegin", "onEnd",
                                        "onUrl", "cookieJar", "localStorage", "settings", "load"}));
    EXPECT_EQ(wke.loads, 1);
    EXPECT_EQ(wke.lastUrl, L"https://example.org/a");
    EXPECT_EQ(wke.settings.size, 0);
    // The background attribute's last byte, 0x44, becomes the top byte of the engine's colour,
    // giving 0x44112233 from #11223344.
    EXPECT_EQ(wke.settings.bgColor, 0x44112233u);
    EXPECT_EQ(wke.cookieJar, SWkeWebkit::GetCookieFilePath());
    EXPECT_EQ(wke.localStorage, wke.cookieJar);
    EXPECT_TRUE(wke.cookieJar.ends_with(L"/TallowmereAudioEditor/cookie.dat"));
    EXPECT_TRUE(view->IsFocusable());
    EXPECT_TRUE(view->IsClass(L"wkeWebkit") && view->IsClass(L"window"));
    wkeWebView engineView = view->GetWebView();
    // Creation registers the engine view so FindWebView maps it back to this control.
    EXPECT_EQ(FindWebView(engineView), view);

    wke.calls.clear();
    host->DestroyWindow();
    // On destroy the handlers are cleared before the engine view is destroyed, and the registry
    // entry is removed with it.
    EXPECT_EQ(wke.calls, (std::vector<std::string>{"handle null", "destroy"}));
    EXPECT_EQ(FindWebView(engineView), nullptr);
}

TEST_F(SWkeWebkitTest, NoEngineViewMeansNoCallsAfterTheAttempt) {
    wke.createViews = false;
    auto host = MakeHost("url=\"https://example.org/a\"");
    SWkeWebkit* view = View(*host);
    ASSERT_NE(view, nullptr);
    // When the engine gives no view, the explicit Create retries once and returns 1, and after
    // that the control makes no engine calls: it declines input and does not load a new url.
    EXPECT_EQ(view->Create(), 1);
    EXPECT_EQ(wke.calls, (std::vector<std::string>{"create", "create"}));
    LRESULT result = 0;
    EXPECT_FALSE(view->ProcessHostMessage(WM_LBUTTONDOWN, 1, Point(50, 50), result));
    view->SetAttribute(L"url", L"https://example.org/b");
    EXPECT_EQ(wke.loads, 0);
}

TEST_F(SWkeWebkitTest, UrlReloadsUnlessOnlyChangesLoad) {
    struct Case {
        const char* flag;
        int loadsAfterSameUrl;
    } cases[] = {{"1", 1}, {"0", 2}, {"0x1", 2}};
    for (const Case& c : cases) {
        wke.loads = 0;
        auto host = MakeHost(std::string("url_changeLoad=\"") + c.flag + "\" url=\"https://a/\"");
        SWkeWebkit* view = View(*host);
        view->SetAttribute(L"url", L"https://a/");
        EXPECT_EQ(wke.loads, c.loadsAfterSameUrl) << c.flag;
        // The url comparison is case-sensitive, so a change of case always loads again.
        view->SetAttribute(L"url", L"https://A/");
        EXPECT_EQ(wke.loads, c.loadsAfterSameUrl + 1) << "a case change is a change";
    }
}

TEST_F(SWkeWebkitTest, LoadResultIsPostedBeforeTheEventFires) {
    auto host = MakeHost("");
    SWkeWebkit* view = View(*host);
    view->SubscribeEvent(EventWkeNotify::kEventId, [&](EventArgs* e) {
        // Pumping the host's queue inside the handler delivers any load result already posted, so
        // the log shows whether it came before the event.
        PumpMessages(host->GetHwnd());
        host->order.push_back("event " + std::to_string(static_cast<EventWkeNotify*>(e)->code));
        return true;
    });
    wke.FinishLoad();
    wke.FailLoad();
    EXPECT_EQ(host->order,
              (std::vector<std::string>{"load 0", "event 1", "load -9999", "event 2"}));
    host->order.clear();
    // The other engine callbacks fire codes 3, 4, 5, 6 and 0 with no posted load result; the begin
    // callback returns true and the create callback returns the same view.
    EXPECT_TRUE(wke.onBegin(wke.lastView, wke.viewParam, "u", nullptr));
    wke.onEnd(wke.lastView, wke.viewParam, "u", nullptr, nullptr, 0);
    wke.onPaint(wke.lastView, wke.viewParam, nullptr, 0, 0, 1, 1);
    wke.onUrl(wke.lastView, wke.viewParam, nullptr);
    EXPECT_EQ(wke.onCreate(wke.lastView, wke.viewParam, 0, nullptr, nullptr), wke.lastView);
    EXPECT_EQ(host->order,
              (std::vector<std::string>{"event 3", "event 4", "event 5", "event 6", "event 0"}));
}

TEST_F(SWkeWebkitTest, LoadEventsReachHandlersSubscribedByName) {
    auto host = MakeHost("");
    // The event id derived from the name must equal this fixed value, so handlers subscribed by
    // name and by id reach the same event.
    EXPECT_EQ(EventIdFromName(L"on_wkenotify"), 32071414);
    std::vector<int> codes;
    EXPECT_NE(View(*host)->SubscribeEvent(L"on_wkenotify",
                                          [&](EventArgs* e) {
                                              codes.push_back(
                                                  static_cast<EventWkeNotify*>(e)->code);
                                              return true;
                                          }),
              0);
    wke.FinishLoad();
    wke.FailLoad();
    EXPECT_EQ(codes,
              (std::vector<int>{EventWkeNotify::kLoadingFinished, EventWkeNotify::kLoadFailed}));
}

// The engine's caret in its own pixels, at twice the control's.
TEST_F(SWkeWebkitTest, InputMethodComposesAtTheEnginesCaret) {
    // At 200 percent the factor is 2, so each engine caret value is halved before the view's
    // offset is added.
    SWkeWebkit::SetScreenDpiPercent(200);
    wke.caret = {10, 12, 4, 28};
    auto host = MakeHost("");
    QWidget* widget = host->Widget();
    EXPECT_FALSE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
    // Input methods are enabled only while the view has the focus.
    host->SetFocus(View(*host));
    EXPECT_TRUE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
    // The caret (10, 12, 4, 28) halves to (5, 6, 2, 14), and the view's offset (10, 20) moves it
    // to (15, 26, 2, 14).
    EXPECT_EQ(widget->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(15, 26, 2, 14));

    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(widget, &composing);
    EXPECT_TRUE(wke.input.empty()) << "nothing is typed while composing";
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromWCharArray(L"中文"));
    // Each UTF-16 unit of the committed text reaches the engine as one char input.
    QApplication::sendEvent(widget, &committed);
    ASSERT_EQ(wke.input.size(), 2u);
    EXPECT_EQ(wke.input[0].kind, "char");
    EXPECT_EQ(wke.input[0].msg, 0x4E2Du);
    EXPECT_EQ(wke.input[1].msg, 0x6587u);

    host->SetFocus(nullptr);
    EXPECT_FALSE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(SWkeWebkitTest, FactorIsOneAt144DpiAndKitScale150) {
    // 144 DPI over a base of 96 is 150 percent, which against a kit scale of 150 gives a factor of
    // exactly 1.
    SWkeWebkit::SetScreenDpiPercent(144 * 100 / 96);
    auto host = MakeHost("");
    host->SetScale(150);
    host->UpdateLayout();
    SWkeWebkit* view = View(*host);
    EXPECT_FLOAT_EQ(view->EngineFactor(), 1.0f);
    const QRect rc = view->GetWindowRect();
    EXPECT_EQ(wke.resizedWidth, rc.width());
    EXPECT_EQ(wke.resizedHeight, rc.height());
    LRESULT result = 0;
    // At factor 1 a point 7 by 9 inside the view reaches the engine as (7, 9) with no scaling.
    view->ProcessHostMessage(WM_MOUSEMOVE, 0, Point(rc.left() + 7, rc.top() + 9), result);
    ASSERT_FALSE(wke.input.empty());
    EXPECT_EQ(wke.input.back().x, 7);
    EXPECT_EQ(wke.input.back().y, 9);
}

TEST_F(SWkeWebkitTest, InputReachesTheEngineInEnginePixels) {
    SWkeWebkit::SetScreenDpiPercent(150);
    auto host = MakeHost("");
    SWkeWebkit* view = View(*host);
    ASSERT_FLOAT_EQ(view->EngineFactor(), 1.5f);
    // The 200 by 100 control is resized in the engine to 300 by 150 at factor 1.5.
    EXPECT_EQ(wke.resizedWidth, 300);
    EXPECT_EQ(wke.resizedHeight, 150);
    LRESULT result = 0;
    // The press at host (30, 40) is (20, 20) inside the view at (10, 20), which times 1.5 is (30,
    // 30) in the engine; its wParam of 0xFF is cut to 0x1F.
    EXPECT_TRUE(view->ProcessHostMessage(WM_LBUTTONDOWN, 0xFF, Point(30, 40), result));
    EXPECT_EQ(host->GetFocus(), view) << "a press takes the focus";
    EXPECT_EQ(wke.calls.back(), "focus");
    const FakeWke::Input press = wke.input.back();
    EXPECT_EQ(press.msg, WM_LBUTTONDOWN);
    EXPECT_EQ(press.x, 30);
    EXPECT_EQ(press.y, 30);
    EXPECT_EQ(press.flags, 0x1Fu);

    // The wheel delta sits in the high word of wParam and the key flags in the low word; of 0x28
    // only 0x08 reaches the engine.
    const WPARAM wheel = (WPARAM(std::uint16_t(-120)) << 16) | 0x28;
    // Host (20, 30) is (10, 10) inside the view, which times 1.5 is (15, 15).
    view->ProcessHostMessage(WM_MOUSEWHEEL, wheel, Point(20, 30), result);
    EXPECT_EQ(wke.input.back().kind, "wheel");
    EXPECT_EQ(wke.input.back().delta, -120);
    EXPECT_EQ(wke.input.back().flags, 0x08u);
    EXPECT_EQ(wke.input.back().x, 15);
    EXPECT_EQ(wke.input.back().y, 15);

    const LPARAM keyBits = LPARAM(0x7FFFu) << 16;
    view->ProcessHostMessage(WM_KEYUP, 0x41, keyBits, result);
    EXPECT_EQ(wke.input.back().kind, "keyup");
    EXPECT_EQ(wke.input.back().flags, 0x4100u);

    wke.answerInput = false;
    // The control reports a message as handled only when the engine says it handled it.
    EXPECT_FALSE(view->ProcessHostMessage(WM_CHAR, L'x', 0, result)) << "as the engine answers";
    // Keydown returns true whatever the engine answers, so the view keeps keys such as Escape from
    // its host.
    EXPECT_TRUE(view->OnKeyDown(Qt::Key_Escape, QString())) << "the view wants every key";
    EXPECT_EQ(wke.input.back().kind, "keydown");
    EXPECT_EQ(wke.input.back().msg, 0x1Bu);

    view->OnMouseLeave();
    EXPECT_EQ(wke.input.back().kind, "leave");
    host->SetFocus(nullptr);
    EXPECT_EQ(wke.calls.back(), "killFocus");
}

TEST_F(SWkeWebkitTest, CursorFollowsTheEnginesKind) {
    // Each row lists engine cursor kinds and the shape they map to; kinds outside the table,
    // including -1, fall back to the arrow.
    const std::pair<std::vector<int>, Qt::CursorShape> table[] = {
        {{1}, Qt::CrossCursor},
        {{2}, Qt::PointingHandCursor},
        {{3}, Qt::IBeamCursor},
        {{4}, Qt::WaitCursor},
        {{5}, Qt::WhatsThisCursor},
        {{6, 13, 15, 19}, Qt::SizeHorCursor},
        {{7, 10, 14, 18}, Qt::SizeVerCursor},
        {{8, 12, 16}, Qt::SizeBDiagCursor},
        {{9, 11, 17}, Qt::SizeFDiagCursor},
        {{29}, Qt::SizeAllCursor},
        {{0, 20, 28, 30, -1}, Qt::ArrowCursor},
    };
    for (const auto& row : table)
        for (int kind : row.first)
            EXPECT_EQ(WkeCursorShape(kind), row.second) << kind;

    auto host = MakeHost("");
    wke.cursorKind = 3;
    LRESULT result = 0;
    // A mouse move reads the engine's current cursor kind and applies its shape to the host
    // widget.
    View(*host)->ProcessHostMessage(WM_MOUSEMOVE, 0, Point(50, 50), result);
    EXPECT_EQ(host->Widget()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(SWkeWebkitTest, ContentSizeIsAskedInControlPixels) {
    SWkeWebkit::SetScreenDpiPercent(200);
    wke.contentsWidth = 301;
    wke.contentsHeight = 120;
    auto host = MakeHost("");
    SWkeWebkit* view = View(*host);
    // A control with a fixed size reports that size whatever the page's contents are.
    EXPECT_EQ(view->GetDesiredSize(-1, -1), QSize(200, 100)) << "a fixed size stays";
    view->SetAttribute(L"size", L"-1,-1");
    // At factor 2 the contents 301 by 120 become 150 by 60, the odd width truncated by the
    // halving.
    EXPECT_EQ(view->GetDesiredSize(-1, -1), QSize(150, 60));
}

// The page is 2 x 1: opaque blue, then half-transparent red (premultiplied).
class SWkeWebkitPaintTest : public SWkeWebkitTest {
protected:
    void TwoPixelPage() {
        // Premultiplied pixels: 0xFF0000FF is opaque blue and 0x80800000 is red at about half
        // alpha.
        wke.pixels = {0xFF0000FFu, 0x80800000u};
        wke.pageWidth = 2;
        wke.pageHeight = 1;
    }
    QImage PaintOnGreen(SWkeWebkit& view) {
        QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(0, 255, 0));
        QPainter p(&img);
        view.Draw(p);
        return img;
    }
};

TEST_F(SWkeWebkitPaintTest, OneToOneIsOredOntoTheBackground) {
    TwoPixelPage();
    auto host = MakeHost("");
    QImage img = PaintOnGreen(*View(*host));
    // On green 0xFF00FF00, OR-ing in the blue pixel gives 0xFF00FFFF and the red one gives
    // 0xFF80FF00.
    EXPECT_EQ(img.pixel(10, 20), 0xFF00FFFFu);
    EXPECT_EQ(img.pixel(11, 20), 0xFF80FF00u);
    EXPECT_EQ(img.pixel(12, 20), 0xFF00FF00u) << "no page beyond its size";
}

TEST_F(SWkeWebkitPaintTest, OpacityBelow255BlendsThePage) {
    TwoPixelPage();
    auto host = MakeHost("alpha=\"128\"");
    QImage img = PaintOnGreen(*View(*host));
    const QRgb blended = img.pixel(10, 20);
    // Opacity 128 blends the opaque blue page pixel over green, so blue and green end near half
    // each and no red appears.
    EXPECT_NEAR(qBlue(blended), 128, 2);
    EXPECT_NEAR(qGreen(blended), 127, 2);
    EXPECT_EQ(qRed(blended), 0) << "no OR of the colours";
}

TEST_F(SWkeWebkitPaintTest, OtherFactorsScaleThePageSmoothly) {
    // At factor 2 the 400 by 200 page is drawn into the 200 by 100 control at (10, 20), so (100,
    // 60) and (209, 119) lie inside and (210, 60) just outside it.
    SWkeWebkit::SetScreenDpiPercent(200);
    wke.pageWidth = 400;
    wke.pageHeight = 200;
    wke.pixels.assign(400 * 200, 0xFF0000FFu);
    wke.pixels[0] = 0xFFFF0000u;
    auto host = MakeHost("");
    QImage img = PaintOnGreen(*View(*host));
    EXPECT_EQ(img.pixel(100, 60), 0xFF0000FFu) << "copied, not OR-ed onto green";
    EXPECT_EQ(img.pixel(209, 119), 0xFF0000FFu);
    EXPECT_EQ(img.pixel(210, 60), 0xFF00FF00u) << "nothing outside the control";
}
} // namespace
