/*
 * Tests SCtrlPart, which loads the include layout named by its src attribute as child windows, and
 * the ISCtrlPartHandler it forwards host messages to through ProcessHostMessage. The fixture
 * registers the view's controls and adds three small layouts. One of them is named with colons to
 * test how a src value splits into type and name. The handler tests check when Init runs, how
 * WM_COMMAND is unpacked, and which messages the handler may claim.
 */
#include "kit/KitTestApp.h"
#include "kit/SHostWnd.h"
#include "view/ISCtrlPartHandler.h"
#include "view/SCtrlPart.h"
#include "view/ViewControls.h"

#include <gtest/gtest.h>

namespace {
class CtrlPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterViewControls(*TestApp());
        TestResources().Add(L"LAYOUT", L"part_a", "<include><window name=\"a\"/></include>");
        TestResources().Add(L"XML", L"part_b", "<include><window name=\"b\"/></include>");
        // Stored under type LAYOUT with the whole colon-laden value as its name, which is where a
        // two-colon src should look.
        TestResources().Add(L"LAYOUT", L"XML:part_c:v2", "<include><window name=\"c\"/></include>");
    }
};

// Names in child order, so the tests can check where a loaded layout is placed.
std::vector<SStringW> ChildNames(const SWindow& w) {
    std::vector<SStringW> names;
    for (auto& c : w.Children())
        names.push_back(c->GetName());
    return names;
}

TEST_F(CtrlPartTest, SourceReadsTypeOnlyWhenItSplitsIntoTwoPieces) {
    const struct {
        const wchar_t* src;
        const wchar_t* child;
    } cases[] = {
        {L"part_a", L"a"},        // no colon: a layout
        {L"XML:part_b", L"b"},    // one colon: type and name
        {L"XML:part_c:v2", L"c"}, // two colons: the whole value is a layout name
        {L"missing", nullptr},    // nothing loads, nothing is said
    };
    for (const auto& c : cases) {
        SCtrlPart part;
        EXPECT_TRUE(part.SetAttribute(L"src", c.src, true));
        EXPECT_EQ(part.GetSource(), c.src);
        if (c.child)
            EXPECT_EQ(ChildNames(part), std::vector<SStringW>{c.child}) << c.src;
        else
            EXPECT_TRUE(part.Children().empty()) << c.src;
    }
}

TEST_F(CtrlPartTest, ASecondSourceReplacesOnlyTheFirstChild) {
    AddTestLayout(L"host_part", "",
                  "<part name=\"p\" src=\"part_a\"><text name=\"file_name\"/></part>");
    SHostWnd host(L"LAYOUT:host_part");
    ASSERT_NE(host.Create(), 0u);
    auto* part = host.FindChildByName2<SCtrlPart>(L"p");
    ASSERT_TRUE(part);
    EXPECT_EQ(ChildNames(*part), (std::vector<SStringW>{L"a", L"file_name"}));
    // The attribute name is matched in any case. The new source takes out the loaded child only
    // and appends its own after file_name. An empty src then changes nothing and leaves the old
    // source.
    part->SetAttribute(L"SRC", L"XML:part_b");
    EXPECT_EQ(ChildNames(*part), (std::vector<SStringW>{L"file_name", L"b"}));
    part->SetAttribute(L"src", L"");
    EXPECT_EQ(ChildNames(*part), (std::vector<SStringW>{L"file_name", L"b"}));
    EXPECT_EQ(part->GetSource(), L"XML:part_b");
}

// One recorded callback: its name and up to three numeric arguments. The defaulted == lets
// EXPECT_EQ compare whole calls.
struct Call {
    const char* op;
    long long a, b, c;
    bool operator==(const Call& o) const = default;
};

// Logs each callback and claims it through SetMsgHandled while claim is set. Timers are never
// claimed and go on to the base OnTimer.
class RecordingHandler : public ISCtrlPartHandler {
public:
    using ISCtrlPartHandler::ISCtrlPartHandler;
    // Records 1 when the part's loaded child "a" is already findable.
    void Init() override { Record({"init", FindChildByName(L"a") != nullptr, 0, 0}); }
    void OnCommand(int code, int id, LPARAM lParam) override {
        Record({"command", code, id, lParam});
    }
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        Record({"message", msg, (long long)wParam, lParam});
        return 42;
    }
    void OnCopyData(WPARAM wParam, LPARAM lParam) override {
        Record({"copydata", (long long)wParam, lParam, 0});
    }
    void OnTimer(int id) override {
        Record({"timer", id, 0, 0});
        ISCtrlPartHandler::OnTimer(id);
    }
    std::vector<Call> calls;
    bool claim = true;

private:
    void Record(const Call& call) {
        calls.push_back(call);
        // Timers are left unclaimed, so the timer tests see the default outcome.
        if (claim && std::string(call.op) != "timer")
            SetMsgHandled(true);
    }
};

TEST_F(CtrlPartTest, HandlerGetsInitAtOnceAndCommandsAsCodeThenId) {
    SCtrlPart part;
    part.SetAttribute(L"src", L"part_a", true);
    RecordingHandler handler(nullptr, &part);
    // Init runs inside SetPartHandler itself, after the src children exist.
    part.SetPartHandler(&handler);
    EXPECT_EQ(part.GetPartHandler(), &handler);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0], (Call{"init", 1, 0, 0})) << "children exist before Init";

    LRESULT result = -1;
    // High word 3 is the notification code and low word 65 the id, which the part unpacks as code
    // first, then id. The result of a claimed command is 0.
    const WPARAM codeAndId = WPARAM(3) << 16 | 65;
    EXPECT_TRUE(part.ProcessHostMessage(WM_COMMAND, codeAndId, 7, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(handler.calls.back(), (Call{"command", 3, 65, 7}));
    EXPECT_TRUE(part.ProcessHostMessage(WM_COPYDATA, 5, 9, result));
    EXPECT_EQ(handler.calls.back(), (Call{"copydata", 5, 9, 0}));
}

TEST_F(CtrlPartTest, OnlyClaimedMessagesStopAtTheHandler) {
    SCtrlPart part;
    RecordingHandler handler(nullptr, &part);
    LRESULT result = -1;
    EXPECT_FALSE(part.ProcessHostMessage(WM_USER + 5, 1, 2, result)) << "no handler yet";
    part.SetPartHandler(&handler);

    // A claimed message returns true and passes the handler's 42 back as the result.
    EXPECT_TRUE(part.ProcessHostMessage(WM_USER + 5, 1, 2, result));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handler.calls.back(), (Call{"message", WM_USER + 5, 1, 2}));

    EXPECT_FALSE(part.ProcessHostMessage(WM_TIMER, 12, 0, result)) << "timers default to unclaimed";
    EXPECT_EQ(handler.calls.back(), (Call{"timer", 12, 0, 0}));

    // Unclaimed, the call returns false and the result is reset to 0, not left as the earlier 42.
    handler.claim = false;
    EXPECT_FALSE(part.ProcessHostMessage(WM_USER + 6, 0, 0, result));
    EXPECT_EQ(result, 0) << "an unclaimed result is not the handler's";

    const size_t before = handler.calls.size();
    // WM_CLOSE is not among the messages dispatched to the handler.
    EXPECT_FALSE(part.ProcessHostMessage(WM_CLOSE, 0, 0, result));
    EXPECT_EQ(handler.calls.size(), before) << "other messages never reach the handler";
}
TEST_F(CtrlPartTest, AMessageSentFromAHandlerKeepsTheOuterClaim) {
    class Nesting : public RecordingHandler {
    public:
        using RecordingHandler::RecordingHandler;
        // Sends an unclaimed timer while the command is still being handled. The outer call must
        // still report the command as claimed.
        void OnCommand(int code, int id, LPARAM lParam) override {
            RecordingHandler::OnCommand(code, id, lParam);
            LRESULT inner = 0;
            GetPartWindow()->ProcessHostMessage(WM_TIMER, 1, 0, inner);
        }
    };
    SCtrlPart part;
    Nesting handler(nullptr, &part);
    part.SetPartHandler(&handler);
    LRESULT result = -1;
    EXPECT_TRUE(part.ProcessHostMessage(WM_COMMAND, 1, 0, result));
    EXPECT_EQ(handler.calls.back(), (Call{"timer", 1, 0, 0}));
}
} // namespace
