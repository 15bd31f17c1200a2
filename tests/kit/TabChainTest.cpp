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
}

} // namespace
