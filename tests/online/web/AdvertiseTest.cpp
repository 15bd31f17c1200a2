/*
 * Tests the advertising component loader and CBLLAdvertiseUI. The loader reports whether the
 * component file and its exports were found. The UI sink turns a status text into an adStatus
 * script, sends it to a target window as a WM_COPYDATA record, and binds an adClick script
 * function through the fake engine that passes clicks to its manager. ScriptReceiver and
 * RecordingManager stand in for that window and that manager and record what reaches them.
 */
#include "foundation/AdCopyData.h"
#include "online/web/CBLLAdvertiseUI.h"
#include "online/web/FakeWke.h"
#include "online/web/ProgramFolder.h"
#include "platform/messages/RecordingTarget.h"
#include "platform/sysbox/SystemBox.h"

#include <gtest/gtest.h>

namespace {
// Keeps the script of each script record sent to it, as the bottom bar reads it.
class ScriptReceiver {
public:
    // Only a WM_COPYDATA whose size is exactly one AdCopyData and whose text field is all zeros is
    // accepted and answered with 1. Only a run-script command adds its script, and anything else
    // is answered with 0.
    ScriptReceiver() {
        m_target.SetHandler([this](const RecordedMessage& m) -> LRESULT {
            const auto* header = reinterpret_cast<const COPYDATASTRUCT*>(m.lParam);
            if (m.msg != WM_COPYDATA || header->cbData != kAdCopyDataBytes)
                return 0;
            const auto* record = static_cast<const AdCopyData*>(header->lpData);
            for (wchar_t c : record->text)
                if (c != 0)
                    return 0;
            if (record->command == kAdCommandRunScript)
                scripts.push_back(record->script);
            return 1;
        });
    }
    HWND Handle() const { return m_target.Handle(); }
    // Scripts in the order they arrived.
    std::vector<std::wstring> scripts;

private:
    CRecordingTarget m_target;
};

// Joins the three click texts with '|', so each click can be compared as one string.
class RecordingManager : public IBLLAdvertiseMgr {
public:
    void OnAdClick(const wchar_t* a, const wchar_t* b, const wchar_t* c) override {
        clicks.push_back(std::wstring(a) + L"|" + b + L"|" + c);
    }
    void RegisterSink(IBLLAdvertiseMgrInterface*) override {}
    std::vector<std::wstring> clicks;
};

TEST(CBLLAdvertiseMgrLoader, LoadsTheComponentWithItsFourExports) {
    CBLLAdvertiseMgrLoader loader(TestProgramFolder());
    EXPECT_EQ(loader.GetLoadResult(), CBLLAdvertiseMgrLoader::ELoad::kLoaded);
    EXPECT_NE(loader.GetManager(), nullptr);
    CBLLAdvertiseUI sink(TestProgramFolder());
    EXPECT_EQ(sink.GetLoadResult(), CBLLAdvertiseMgrLoader::ELoad::kLoaded);
}

TEST(CBLLAdvertiseMgrLoader, MissingFileOrExportLoadsNothing) {
    // The lacking folder has the file but not every export, which gives kNoFunction. A folder that
    // does not exist, "./" and the empty folder all give kNoModule.
    const std::pair<std::wstring, CBLLAdvertiseMgrLoader::ELoad> cases[] = {
        {TestLackingFolder(), CBLLAdvertiseMgrLoader::ELoad::kNoFunction},
        {L"/nonexistent-folder/", CBLLAdvertiseMgrLoader::ELoad::kNoModule},
        {L"./", CBLLAdvertiseMgrLoader::ELoad::kNoModule},
        {L"", CBLLAdvertiseMgrLoader::ELoad::kNoModule},
    };
    for (const auto& c : cases) {
        CBLLAdvertiseMgrLoader loader(c.first);
        EXPECT_EQ(loader.GetLoadResult(), c.second);
        EXPECT_EQ(loader.GetManager(), nullptr);
    }
}

TEST(CBLLAdvertiseUI, AComponentThatDoesNotLoadIsReportedToTheCaller) {
    std::vector<std::wstring> boxes;
    // The hook collects "title|text" instead of showing a box, and it is cleared before the check
    // so later tests show real boxes.
    SetSystemBoxForTests([&](const std::wstring& title, const std::wstring& text) {
        boxes.push_back(title + L"|" + text);
    });
    using ELoad = CBLLAdvertiseMgrLoader::ELoad;
    const std::pair<std::wstring, ELoad> cases[] = {{L"/nonexistent-folder/", ELoad::kNoModule},
                                                    {TestLackingFolder(), ELoad::kNoFunction}};
    for (const auto& [folder, result] : cases) {
        CBLLAdvertiseUI sink(folder);
        EXPECT_EQ(sink.GetLoadResult(), result);
        // The sink only stores the result; ShowAdvertiseLoadFailure chooses the text for each
        // result and shows one box.
        ShowAdvertiseLoadFailure(sink.GetLoadResult());
    }
    SetSystemBoxForTests(nullptr);
    EXPECT_EQ(boxes,
              (std::vector<std::wstring>{L"提示|error:can't load adv,please reinstall",
                                         L"提示|error:can't get adv function,,please reinstall"}))
        << "the sink itself shows nothing";
}

TEST(CBLLAdvertiseUI, StatusBecomesAScriptRecordForTheTargetWindow) {
    ScriptReceiver bar;
    CBLLAdvertiseUI sink(TestProgramFolder());
    // Before SetTargetWindow there is no window to send to, so nothing is recorded.
    sink.RunAdStatus(L"ok");
    EXPECT_TRUE(bar.scripts.empty()) << "no target, no message";
    sink.SetTargetWindow(bar.Handle());
    sink.RunAdStatus(L"ok");
    // The apostrophe is escaped with a backslash so the status stays inside the single-quoted
    // script string.
    sink.RunAdStatus(L"it's");
    EXPECT_EQ(bar.scripts, (std::vector<std::wstring>{L"adStatus('ok')", L"adStatus('it\\'s')"}));
}

TEST(CBLLAdvertiseUI, NoStatusTextEndsTheScriptString) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a\\b", L"adStatus('a\\\\b')"},
        {L"');alert(1);('", L"adStatus('\\');alert(1);(\\'')"},
        {L"\"q\"", L"adStatus('\\\"q\\\"')"},
        {L"l1\nl2\r", L"adStatus('l1\\nl2\\r')"},
        {L"x\u2028y\u2029", L"adStatus('x\\u2028y\\u2029')"},
        {L"</script>", L"adStatus('\\u003C/script>')"},
        {L"\u00e9\U0001F600", L"adStatus('\u00e9\U0001F600')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdStatusScript(c.first), c.second);
}

TEST(CBLLAdvertiseUI, ClicksWithAFirstTextReachTheManager) {
    // FakeWke must exist before BindJsFunctions so the binding lands in its table.
    FakeWke wke;
    RecordingManager manager;
    CBLLAdvertiseUI sink(TestProgramFolder());
    sink.SetManagerForTests(&manager);
    EXPECT_TRUE(sink.BindJsFunctions());
    ASSERT_EQ(wke.bindings.count("adClick"), 1u);
    // The function is bound with an argument count of 1, yet the fake hands all three texts to it
    // through the call.
    EXPECT_EQ(wke.bindings["adClick"].argCount, 1u);
    // A click with an empty first text does not reach the manager, and the script gets undefined
    // in both cases.
    EXPECT_EQ(wke.CallJs("adClick", {L"", L"b", L"c"}), FakeWke::kUndefined);
    EXPECT_TRUE(manager.clicks.empty());
    EXPECT_EQ(wke.CallJs("adClick", {L"a", L"b", L"c"}), FakeWke::kUndefined);
    EXPECT_EQ(manager.clicks, std::vector<std::wstring>{L"a|b|c"});
    // With the manager removed, a click still runs the bound function but calls nothing.
    sink.SetManagerForTests(nullptr);
    wke.CallJs("adClick", {L"a", L"b", L"c"});
    EXPECT_EQ(manager.clicks.size(), 1u) << "no manager, nothing called";
}
} // namespace
