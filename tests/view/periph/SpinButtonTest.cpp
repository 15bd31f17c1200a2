/*
 * Tests the spinButton1 control with an edit as its buddy. Each test builds a host window from an
 * inline layout, finds the control by name and drives it by firing the up and down buttons'
 * commands. Create must run before Click or any use of host and spin. The window class is
 * registered once for the whole suite.
 */
#include "kit/KitTestApp.h"
#include "kit/SHostWnd.h"
#include "view/MySSpinButtonCtrl.h"

#include <gtest/gtest.h>

namespace {

// The spin names the edit as its buddy; the tests fire its two image buttons by name.
constexpr char kSpin[] = "<edit name=\"edit_spin\" pos=\"0,0,100,20\" text=\"00:00.00\"/>"
                         "<spinButton1 name=\"spin\" pos=\"100,0,120,20\" max=\"99:99.99\" "
                         "min=\"00:00.00\" value=\"00:00.00\" buddy=\"edit_spin\">"
                         "<imgbtn name=\"btn_up\" pos=\"0,0,-0,10\"/>"
                         "<imgbtn name=\"btn_down\" pos=\"0,10,-0,-0\"/></spinButton1>";

class SpinButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApp()->RegisterWindowClass<MySSpinButtonCtrl>(); }

    void Create(const std::string& body) {
        AddTestLayout(L"spin", "", body);
        host = std::make_unique<SHostWnd>(L"LAYOUT:spin");
        ASSERT_NE(host->Create(), 0u);
        // Left null when the layout yields no spin of this class, so tests that need it assert
        // first.
        spin = host->FindChildByName2<MySSpinButtonCtrl>(L"spin");
    }
    // Writes text into the buddy, fires the named button as a click would, and returns the buddy's
    // text afterward, so each case starts from its own text.
    SStringW Click(const SStringW& text, const wchar_t* button) {
        SWindow* edit = host->FindChildByName(L"edit_spin");
        edit->SetWindowText(text);
        host->FindChildByName(button)->FireCommand();
        return edit->GetWindowText();
    }

    std::unique_ptr<SHostWnd> host;
    MySSpinButtonCtrl* spin = nullptr;
};

TEST_F(SpinButtonTest, ClicksStepTheBuddysTimeByAHundredth) {
    Create(kSpin);
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->GetMaximum(), 99);
    EXPECT_FALSE(host->FindChildByName(L"btn_up")->IsFocusable()); // the edit keeps the focus
    const struct {
        const wchar_t* before;
        const wchar_t* button;
        const wchar_t* after;
    } cases[] = {
        {L"00:59.99", L"btn_up", L"01:00.00"},   {L"01:00.00", L"btn_down", L"00:59.99"},
        {L"00:00.00", L"btn_down", L"00:00.00"}, {L"00:01.00", L"btn_down", L"00:00.99"},
        {L"12345", L"btn_up", L"01:23.46"},      {L"7", L"btn_up", L"00:00.08"},
        {L"1:2", L"btn_up", L"00:00.00"},        {L"1:2", L"btn_down", L"00:00.00"},
        {L"ab", L"btn_up", L"00:00.00"},         {L"99:59.99", L"btn_up", L"100:00.00"},
    };
    // The cases expect plain digits to count hundredths (12345 is 01:23.45, so up gives 01:23.46).
    // Text such as 1:2 or ab yields 00:00.00, down from zero stays at zero, and minutes go past
    // 99.
    for (const auto& c : cases)
        EXPECT_EQ(Click(c.before, c.button), c.after) << c.before << " " << c.button;
}

TEST_F(SpinButtonTest, ValueEventCarriesTheValueAsTextWhileTheBuddyExists) {
    Create(kSpin);
    std::vector<SStringW> texts;
    spin->SubscribeEvent(L"on_spin_value2string", [&texts](EventArgs* e) {
        texts.push_back(static_cast<EventSpinValue2String*>(e)->text);
        return true;
    });
    spin->SetAttribute(L"value", L"42");
    Click(L"00:00.00", L"btn_up");
    // Setting the value and the click each raise one event, and both carry 42.
    EXPECT_EQ(texts, (std::vector<SStringW>{L"42", L"42"}));

    // With the buddy renamed to a name not in the layout, SetValueText still sets the value but
    // raises no further event.
    spin->SetAttribute(L"buddy", L"nothing");
    spin->SetValueText(L"7");
    EXPECT_EQ(spin->GetValue(), 7);
    EXPECT_EQ(texts.size(), 2u);
}

TEST_F(SpinButtonTest, WithoutItsBuddyClicksChangeNothing) {
    Create("<edit name=\"other\" text=\"00:00.50\"/>"
           "<spinButton1 name=\"spin\" buddy=\"edit_spin\"><imgbtn name=\"btn_up\"/>"
           "<imgbtn name=\"btn_down\"/></spinButton1>");
    ASSERT_TRUE(spin);
    host->FindChildByName(L"btn_up")->FireCommand();
    EXPECT_EQ(host->FindChildByName(L"other")->GetWindowText(), L"00:00.50");
}

TEST_F(SpinButtonTest, AMissingButtonDropsTheControl) {
    // Without btn_down the control is not kept, and its btn_up child is gone too.
    Create("<spinButton1 name=\"spin\"><imgbtn name=\"btn_up\"/></spinButton1>");
    EXPECT_EQ(spin, nullptr);
    EXPECT_EQ(host->FindChildByName(L"btn_up"), nullptr);
}

} // namespace
