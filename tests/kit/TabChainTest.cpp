#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Names(const std::vector<SWindow*>& controls) {
    std::string names;
    for (const SWindow* w : controls)
        names += (names.empty() ? "" : " ") + WideToUtf8(w->GetName());
    return names;
}

// Tab visits what a user can type into or choose from, and nothing out of reach.
TEST(TabChain, VisitsShownEnabledUncoveredFieldsAndListsInLayoutOrder) {
    TestApp();
    AddTestLayout(L"tab_chain", "layout=\"vbox\"",
                  "<edit name=\"a\" size=\"100,20\"/>"
                  "<edit name=\"readonly\" size=\"100,20\" readonly=\"1\"/>"
                  "<edit name=\"hidden\" size=\"100,20\" show=\"0\"/>"
                  "<edit name=\"disabled\" size=\"100,20\" enable=\"0\"/>"
                  "<window size=\"100,20\">"
                  "  <edit name=\"veiled\" size=\"-2,-2\"/>"
                  "  <window name=\"veil\" size=\"-2,-2\" colorBkgnd=\"#FFFFFFB4\"/>"
                  "</window>"
                  "<combobox name=\"list\" size=\"100,24\"><items><item text=\"x\"/></items>"
                  "</combobox>"
                  "<button name=\"button\" size=\"100,20\"/>"
                  "<edit name=\"b\" size=\"100,20\"/>");
    SHostWnd host(L"LAYOUT:tab_chain");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    EXPECT_EQ(Names(host.TabStops()), "a list b");
    // Taking the veil away brings the field within reach.
    host.FindChildByName(L"veil")->SetVisible(false);
    host.UpdateLayout();
    EXPECT_EQ(Names(host.TabStops()), "a veiled list b");
    // A control just shown is a stop before the next paint lays it out.
    host.FindChildByName(L"hidden")->SetVisible(true);
    EXPECT_EQ(Names(host.TabStops()), "a hidden veiled list b");
}

// In a dialog Tab visits what the kit draws too: buttons, check boxes, sliders
// and each group of option buttons once, at its chosen one, where the group's
// first one is. A button kept out of the chain and disabled controls stay out.
TEST(TabChain, InADialogVisitsButtonsBoxesSlidersAndEachOptionGroupOnce) {
    TestApp();
    AddTestLayout(L"dialog_chain", "layout=\"vbox\"",
                  "<imgbtn name=\"close\" size=\"20,20\" focusable=\"0\"/>"
                  "<window layout=\"hbox\" size=\"-2,24\">"
                  "  <radio name=\"r1\" group=\"g\" size=\"100,24\">One</radio>"
                  "  <edit name=\"a\" size=\"100,24\"/>"
                  "</window>"
                  "<window layout=\"hbox\" size=\"-2,24\">"
                  "  <radio name=\"r2\" group=\"g\" size=\"100,24\">Two</radio>"
                  "  <check name=\"c\" size=\"100,24\">Check</check>"
                  "</window>"
                  "<radio name=\"s1\" size=\"100,20\">Sibling</radio>"
                  "<radio name=\"s2\" size=\"100,20\">Sibling</radio>"
                  "<sliderbar name=\"slider\" size=\"100,20\"/>"
                  "<sliderbar name=\"off\" size=\"100,20\" enable=\"0\"/>"
                  "<button name=\"ok\" size=\"80,24\">OK</button>");
    SHostWnd plain(L"LAYOUT:dialog_chain");
    ASSERT_NE(plain.Create(), 0u);
    plain.UpdateLayout();
    EXPECT_EQ(Names(plain.TabStops()), "a") << "outside dialogs only fields and lists";

    SHostWnd dialog(L"LAYOUT:dialog_chain");
    dialog.SetDialogKeyboard(true);
    ASSERT_NE(dialog.Create(), 0u);
    dialog.UpdateLayout();
    EXPECT_EQ(Names(dialog.TabStops()), "r1 a c s1 slider ok");
    // Choosing the second option clears the first across the rows.
    dialog.FindChildByName(L"r1")->SetCheck(true);
    dialog.FindChildByName(L"r2")->SetCheck(true);
    EXPECT_FALSE(dialog.FindChildByName(L"r1")->IsChecked());
    dialog.FindChildByName(L"s2")->SetCheck(true);
    EXPECT_EQ(Names(dialog.TabStops()), "r2 a c s2 slider ok");
}

} // namespace
