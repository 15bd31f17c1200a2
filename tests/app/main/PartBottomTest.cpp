// The bottom bar's advertising view, its script records and its site buttons,
// in a window whose bar layout has them (the main window's has none of them).
#include "app/AppUi.h"
#include "app/main/SPartBottom.h"
#include "foundation/AdCopyData.h"
#include "foundation/TextConvert.h"
#include "kit/program/SDlgBaseWnd.h"
#include "online/CSettingsProvider.h"
#include "online/ui/web/SWkeWebkit.h"
#include "online/web/FakeWke.h"
#include "online/web/ProgramFolder.h"
#include "platform/RecordingShellSpawner.h"
#include "view/SCtrlPart.h"
#include "view/ViewControls.h"

#include <gtest/gtest.h>

namespace {
// Each test gets a fresh host dialog whose layout holds a single part, part_bottom, which loads
// the test_ad_bar layout below; every test then picks which bar class to attach through Attach.
class PartBottomTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramUi();
        RegisterViewControls(*TestApp());
        TestApp()->RegisterWindowClass<SWkeWebkit>();
        // The bar looks for its component in this folder; TearDown resets it so that later tests
        // do not inherit the test folder.
        SPartBottom::SetComponentFolderForTests(TestProgramFolder());
        // The bar layout has the four named children the tests look up: the ui_ad view, the two
        // site buttons and the version text.
        TestResources().Add(L"LAYOUT", L"test_ad_bar",
                            "<include><window layout=\"hbox\" size=\"-2,-2\">"
                            "<wkeWebkit name=\"ui_ad\" size=\"200,40\"/>"
                            "<button name=\"btn_web\" size=\"40,20\"/>"
                            "<button name=\"btn_customer\" size=\"40,20\"/>"
                            "<text name=\"version\"/></window></include>");
        AddTestLayout(L"test_bar_host", "",
                      "<part name=\"part_bottom\" src=\"LAYOUT:test_ad_bar\" pos=\"0,0\" "
                      "size=\"-2,40\"/>");
        // A zero window handle means Create failed, and the ASSERT ends SetUp so that no test body
        // runs against a missing host.
        ASSERT_NE(host.Create(), 0u);
        part = host.FindChildByName2<SCtrlPart>(L"part_bottom");
        ASSERT_TRUE(part);
        // Records are sent to the host window, and the tests expect them to reach the bar attached
        // to this part.
        host.AddReceiver(part);
    }
    void TearDown() override {
        // The part's handler is cleared before the bar is freed, because the part holds only the
        // raw pointer that Attach gave it, and the bar goes before the window it was built on.
        if (part)
            part->SetPartHandler(nullptr);
        bar.reset();
        host.DestroyWindow();
        SPartBottom::SetComponentFolderForTests(L"");
    }
    // Bar is SPartBottom or SPartBottomOvs; the fixture owns the bar and the part only borrows it.
    template <class Bar> void Attach() {
        bar = std::make_unique<Bar>(&host, part);
        part->SetPartHandler(bar.get());
    }
    SWindow* AdView() { return host.FindChildByName(L"ui_ad"); }
    void SendRecord(std::int32_t command, std::uint32_t size, const wchar_t* script) {
        AdCopyData record;
        record.command = command;
        record.script = script;
        COPYDATASTRUCT header = FillAdCopyData(&record);
        // cbData is overwritten after FillAdCopyData, so each record can carry a size that differs
        // from the real header size.
        header.cbData = size;
        SendMessage(host.GetHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&header));
    }
    void Click(const wchar_t* name) { host.FindChildByName(name)->FireCommand(); }

    // Declared first, wke is built before host and destroyed after it, since members are destroyed
    // in reverse order.
    FakeWke wke;
    SDlgBaseWnd host{L"LAYOUT:test_bar_host"};
    SCtrlPart* part = nullptr;
    std::unique_ptr<SPartBottom> bar;
};

TEST_F(PartBottomTest, AdvertisingViewShowsOnlyOnceItsPageHasLoaded) {
    Attach<SPartBottom>();
    ASSERT_EQ(static_cast<SWindow*>(bar->GetAdvertiseView()), AdView());
    EXPECT_EQ(wke.bindings.count("adClick"), 1u) << "the sink bound the page's click";
    // Failures and finishes alternate, so the view must follow every load result, not just the
    // first one.
    const struct {
        void (FakeWke::*load)();
        bool visible;
    } steps[] = {{&FakeWke::FailLoad, false},
                 {&FakeWke::FinishLoad, true},
                 {&FakeWke::FailLoad, false},
                 {&FakeWke::FinishLoad, true}};
    for (const auto& s : steps) {
        (wke.*s.load)();
        EXPECT_EQ(AdView()->IsVisible(), s.visible);
    }
    // Begin and end events for any URL, here "u", leave the view as the last finished load left
    // it, which is visible.
    wke.onBegin(wke.lastView, wke.viewParam, "u", nullptr);
    wke.onEnd(wke.lastView, wke.viewParam, "u", nullptr, nullptr, 0);
    EXPECT_TRUE(AdView()->IsVisible()) << "other page events change nothing";
}

TEST_F(PartBottomTest, OnlyAScriptRecordRunsInTheAdvertisingView) {
    Attach<SPartBottom>();
    // Only the first record has the script command, exactly kAdCopyDataBytes and a script; the
    // others each break one of these: the command ('b', 'e'), the size ('c', and 'd' is one byte
    // short) or a null script.
    const struct {
        std::int32_t command;
        std::uint32_t size;
        const wchar_t* script;
    } records[] = {
        {kAdCommandRunScript, kAdCopyDataBytes, L"adStatus('a')"},
        {kAdCommandRunScript + 1, kAdCopyDataBytes, L"adStatus('b')"},
        {kAdCommandRunScript, 528, L"adStatus('c')"},
        {kAdCommandRunScript, kAdCopyDataBytes - 1, L"adStatus('d')"},
        {-1, kAdCopyDataBytes, L"adStatus('e')"},
        {kAdCommandRunScript, kAdCopyDataBytes, nullptr},
    };
    for (const auto& r : records)
        SendRecord(r.command, r.size, r.script);
    // wke.scripts keeps every script that ran, in order, so exactly one entry shows that the other
    // five records were dropped.
    EXPECT_EQ(wke.scripts, std::vector<std::wstring>{L"adStatus('a')"});
}

TEST_F(PartBottomTest, TheMainWindowsBarBindsNoViewAndIgnoresEveryRecord) {
    Attach<SPartBottomOvs>();
    EXPECT_EQ(bar->GetAdvertiseView(), nullptr);
    EXPECT_TRUE(wke.bindings.empty());
    SendRecord(kAdCommandRunScript, kAdCopyDataBytes, L"adStatus('a')");
    EXPECT_TRUE(wke.scripts.empty());
    wke.FailLoad();
    // With no bar listening, a failed load does not hide the view.
    EXPECT_TRUE(AdView()->IsVisible()) << "nobody listens to the view";
}

TEST_F(PartBottomTest, SiteButtonsOpenTheProductPageAndTheApplicationSite) {
    Attach<SPartBottomOvs>();
    // The spawner records launches only while it is alive; one call per click, in click order,
    // each with the URL in UTF-8 as its only argument.
    RecordingShellSpawner spawner;
    Click(L"btn_web");
    Click(L"btn_customer");
    ASSERT_EQ(spawner.calls.size(), 2u);
    EXPECT_EQ(spawner.calls[0].args,
              std::vector<std::string>{WideToUtf8(CSettingsProvider::Instance().ProductPageUrl())});
    EXPECT_EQ(spawner.calls[1].args, std::vector<std::string>{WideToUtf8(kApplicationSiteAddress)});
    EXPECT_EQ(host.FindChildByName(L"version")->GetWindowText(), L"Version: v2.0.1");
}
} // namespace
