/*
 * Tests loading the real web engine from a folder. LoadWebEngine fills the table behind Wke() and
 * reports whether it loaded and which exports were missing. Entries that are missing, or not
 * loaded at all, stay no-ops that return null or zeros. The fixture calls ShutdownWebEngine after
 * each test so the next one starts unloaded. LoadEvents collects load callbacks as text so their
 * order can be checked.
 */
#include "online/web/WebEngine.h"
#include "online/web/ProgramFolder.h"
#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Passed as the param of all three load callbacks. allowBegin is what the begin callback answers.
struct LoadEvents {
    std::vector<std::string> seen;
    bool allowBegin = true;
};

bool OnBegin(wkeWebView, void* param, const char* url, void*) {
    auto* events = static_cast<LoadEvents*>(param);
    events->seen.push_back(std::string("begin ") + url);
    // Returning false refuses the load.
    return events->allowBegin;
}

void OnFail(wkeWebView, void* param, const char* url, void*) {
    static_cast<LoadEvents*>(param)->seen.push_back(std::string("failed ") + url);
}

void OnEnd(wkeWebView, void* param, const char* url, void*, void*, int) {
    static_cast<LoadEvents*>(param)->seen.push_back(std::string("end ") + url);
}

class WebEngineTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownWebEngine(); }
};

TEST_F(WebEngineTest, RealEngineLoadsWholeAndShowsATransparentEmptyPage) {
    std::wstring folder = TestProgramFolder();
    // Drops the trailing '/' to show the loader accepts a folder without one. It needs
    // TME_PROGRAM_DIR set, since an empty folder has nothing to remove.
    folder.pop_back(); // the folder's last '/' may be missing
    WebEngineLoad load = LoadWebEngine(folder);
    ASSERT_TRUE(load.loaded);
    EXPECT_TRUE(load.missing.empty());
    EXPECT_TRUE(IsWebEngineLoaded());
    const WkeFunctions& wke = Wke();
    wke.wkeEnableHighDPISupport();
    wkeWebView view = wke.wkeCreateWebView();
    ASSERT_NE(view, nullptr);
    wke.wkeResize(view, 4, 3);
    const wkeViewBitmap* page = wke.wkeGetViewDC(view);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->width, 4);
    ASSERT_EQ(page->height, 3);
    // A 4 by 3 view is 12 pixels, and all are zero on an empty transparent page.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(page->pixels[i], 0u);
    EXPECT_EQ(wke.wkeContentsWidth(view), 0);
    EXPECT_EQ(wke.wkeContentsHeight(view), 0);
    wke.wkeDestroyWebView(view);
}

TEST_F(WebEngineTest, LoadReportsBeginFailedEndBeforeItReturns) {
    ASSERT_TRUE(LoadWebEngine(TestProgramFolder()).loaded);
    const WkeFunctions& wke = Wke();
    wkeWebView view = wke.wkeCreateWebView();
    LoadEvents events;
    wke.wkeOnLoadUrlBegin(view, OnBegin, &events);
    wke.wkeOnLoadUrlFail(view, OnFail, &events);
    wke.wkeOnLoadUrlEnd(view, OnEnd, &events);
    // The wide URL reaches the callbacks as UTF-8, where é is the two bytes shown. Begin, failed
    // and end all arrive before wkeLoadURLW returns.
    wke.wkeLoadURLW(view, L"https://example.org/\u00e9");
    const std::string url = "https://example.org/\xc3\xa9";
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"begin " + url, "failed " + url, "end " + url}));

    // Clears the events and makes the begin callback refuse, so only begin is reported.
    events = {{}, false};
    wke.wkeLoadURLW(view, L"about:blank");
    EXPECT_EQ(events.seen, std::vector<std::string>{"begin about:blank"}) << "a refused load stops";
    wke.wkeDestroyWebView(view);
}

TEST_F(WebEngineTest, MissingFunctionIsNamedAndStaysANoOp) {
    std::vector<std::wstring> boxes;
    SetSystemBoxForTests([&](const std::wstring& title, const std::wstring& text) {
        boxes.push_back(title + L": " + text);
    });
    // The engine in the lacking folder has no wkeGetCaret. Loading still succeeds, and one box
    // names that export, which load.missing also lists.
    WebEngineLoad load = LoadWebEngine(TestLackingFolder());
    SetSystemBoxForTests({});
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"wkeGetCaret: wke api not found"});
    ASSERT_TRUE(load.loaded);
    EXPECT_EQ(load.missing, std::vector<std::string>{"wkeGetCaret"});
    wkeWebView view = Wke().wkeCreateWebView();
    ASSERT_NE(view, nullptr);
    wkeRect caret = Wke().wkeGetCaret(view);
    // The missing entry stays a no-op and returns an all-zero rect.
    EXPECT_EQ(caret.x + caret.y + caret.w + caret.h, 0);
    Wke().wkeDestroyWebView(view);
}

TEST_F(WebEngineTest, MissingOrRelativeEngineLeavesNoOpsAndNoView) {
    for (const std::wstring& folder :
         {std::wstring(L"/nonexistent-folder/"), std::wstring(L"relative/"), std::wstring()}) {
        EXPECT_FALSE(LoadWebEngine(folder).loaded);
        EXPECT_FALSE(IsWebEngineLoaded());
        EXPECT_EQ(Wke().wkeCreateWebView(), nullptr);
        // Calls through the no-op entries accept a null view and return null.
        Wke().wkeLoadURLW(nullptr, L"https://example.org/");
        EXPECT_EQ(Wke().wkeGetViewDC(nullptr), nullptr);
    }
}

TEST_F(WebEngineTest, ShutdownUnloadsAndLeavesNoOps) {
    ASSERT_TRUE(LoadWebEngine(TestProgramFolder()).loaded);
    wkeWebView kept = Wke().wkeCreateWebView();
    ASSERT_NE(kept, nullptr);
    // A view is still open at shutdown. The second shutdown shows that shutting down twice is
    // harmless.
    ShutdownWebEngine();
    EXPECT_FALSE(IsWebEngineLoaded());
    EXPECT_EQ(Wke().wkeCreateWebView(), nullptr);
    ShutdownWebEngine();
}
} // namespace
