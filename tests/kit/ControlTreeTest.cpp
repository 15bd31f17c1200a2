/*
 * Checks how the kit builds control trees: tag-to-class factories and their class chains,
 * program-registered classes, and lookup by name, depth and named id. It also covers included
 * layouts, stacked style pools, and the resolution of colours, strings and resources by name.
 * Every test works on the shared application returned by TestApp, and the named-id test puts the
 * shared table back when it ends.
 */
#include "KitTestApp.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <gtest/gtest.h>

namespace {
class ControlTreeTest : public ::testing::Test {
protected:
    // Makes sure the shared application exists before any test uses it.
    void SetUp() override { TestApp(); }
};

TEST_F(ControlTreeTest, FactoriesMatchTagsWithoutCaseAndAnswerIsClassChains) {
    struct Case {
        const wchar_t* tag;
        std::vector<const wchar_t*> isClass;
    };
    // Tags are matched without regard to case, and IsClass names are lower case. Each list runs
    // from the class up through its bases to window, so a radio is also a check and a slider bar
    // is also a progress.
    const Case cases[] = {
        {L"TEXT", {L"text", L"window"}},
        {L"ImgBtn", {L"imgbtn", L"button", L"window"}},
        {L"sliderBar", {L"sliderbar", L"progress", L"window"}},
        {L"radio", {L"radio", L"check", L"window"}},
        {L"scrollview", {L"scrollview", L"window"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SWindow> w(TestApp()->CreateWindowByName(c.tag));
        ASSERT_TRUE(w) << c.tag;
        for (const wchar_t* name : c.isClass)
            EXPECT_TRUE(w->IsClass(name)) << c.tag << " is " << name;
        // No class in these chains is an edit.
        EXPECT_FALSE(w->IsClass(L"edit"));
    }
    // An unknown tag gives null, not a generic window.
    EXPECT_EQ(TestApp()->CreateWindowByName(L"nosuchtag"), nullptr);
}

TEST_F(ControlTreeTest, ProgramFactoriesAreCreatedFromLayouts) {
    class SMine : public SWindow {
        // The class name given here is what layout tags are matched against, without regard to
        // case.
        SKIT_CLASS(SMine, SWindow, L"myCtrl")
    };
    TestApp()->RegisterWindowClass<SMine>();
    // The unknown tag is skipped without failing Create, as the null lookup of "u" below shows.
    AddTestLayout(L"mine", "", "<MYCTRL name=\"m\"/><unknownTag name=\"u\"/>");
    SHostWnd host(L"LAYOUT:mine");
    ASSERT_NE(host.Create(), 0u);
    SWindow* m = host.FindChildByName(L"m");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsClass(L"myctrl"));
    // GetObjectClass keeps the spelling given at registration, while IsClass matched the
    // lower-case form.
    EXPECT_STREQ(m->GetObjectClass(), L"myCtrl");
    EXPECT_EQ(host.FindChildByName(L"u"), nullptr);
}

TEST_F(ControlTreeTest, FindsByNameAtDepthAndByNamedId) {
    static const SNamedID ids[] = {{L"btn_close", 8}, {L"deep", 65540}, {L"top", 65541}};
    // Restores the shared table when the test ends, so the ids set below do not leak into other
    // tests.
    ScopedRestore<SNamedIDTable> restore(TestApp()->NamedIds());
    TestApp()->NamedIds().Init(ids, 3, true);
    AddTestLayout(L"find", "",
                  "<window name=\"top\"><window><button name=\"deep\"/></window></window>"
                  "<include src=\"LAYOUT:part\"/>");
    // The included layout is its own resource and is registered before the host is created, so the
    // include can find it.
    TestResources().Add(L"layout", L"PART",
                        "<include><button name=\"btn_close\" id=\"0\"/></include>");
    SHostWnd host(L"LAYOUT:find");
    ASSERT_NE(host.Create(), 0u);
    SWindow* top = host.FindChildByName(L"top");
    ASSERT_TRUE(top);
    // A depth of 1 looks only at direct children, and deep is a grandchild of top.
    EXPECT_EQ(top->FindChildByName(L"deep", 1), nullptr);
    SWindow* deep = top->FindChildByName(L"deep");
    ASSERT_TRUE(deep);
    // The button gets its id from the named table through its name.
    EXPECT_EQ(deep->GetID(), 65540);
    EXPECT_EQ(host.FindChildByID(65540), deep);
    // FindChildByName2 also checks the class, so the same button is found as SButton but not as
    // SEdit.
    EXPECT_EQ(host.FindChildByName2<SButton>(L"deep"), deep);
    EXPECT_EQ(host.FindChildByName2<SEdit>(L"deep"), nullptr);
    SWindow* close = host.FindChildByName(L"btn_close");
    ASSERT_TRUE(close) << "included layouts add their children";
    // An explicit id of 0 is replaced by the named id of btn_close.
    EXPECT_EQ(close->GetID(), 8);
    // A name missing from the table maps to 0.
    EXPECT_EQ(TestApp()->NamedIds().NameToId(L"missing"), 0);
}

TEST_F(ControlTreeTest, ClassStylesApplyBeforeOwnAttributesAndStackedPoolsWin) {
    pugi::xml_document doc;
    doc.load_string("<style><class name=\"c1\" size=\"10,10\" text=\"from class\"/></style>");
    TestApp()->GlobalStyles().Load(doc.child("style"));
    SStylePool local;
    pugi::xml_document doc2;
    doc2.load_string("<style><class name=\"c1\" size=\"30,30\"/></style>");
    local.Load(doc2.child("style"));
    AddTestLayout(L"styled", "",
                  "<text name=\"a\" class=\"c1\"/><text name=\"b\" class=\"c1\" size=\"20,20\"/>");
    {
        // This first host is scoped so that it is destroyed before the local pool is pushed.
        SHostWnd host(L"LAYOUT:styled");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        // Class c1 from the global pool gives a both its size and its text.
        EXPECT_EQ(host.FindChildByName(L"a")->GetWindowRect().size(), QSize(10, 10));
        EXPECT_EQ(host.FindChildByName(L"a")->GetWindowText(), L"from class");
        // b's own size is applied after the class and wins.
        EXPECT_EQ(host.FindChildByName(L"b")->GetWindowRect().size(), QSize(20, 20));
    }
    // A pushed pool is searched before the global one, so c1 now gives 30 by 30.
    TestApp()->PushStylePool(&local);
    SHostWnd host(L"LAYOUT:styled");
    ASSERT_NE(host.Create(), 0u);
    host.UpdateLayout();
    EXPECT_EQ(host.FindChildByName(L"a")->GetWindowRect().size(), QSize(30, 30));
    EXPECT_TRUE(TestApp()->PopStylePool(&local));
    // The pool was already popped, so popping it again fails.
    EXPECT_FALSE(TestApp()->PopStylePool(&local));
}

TEST_F(ControlTreeTest, ColoursAndStringsResolveByName) {
    pugi::xml_document doc;
    doc.load_string("<r><color><c name=\"accent\" value=\"#3b82f680\"/></color>"
                    "<string><s name=\"hello\" value=\"Hello\"/></string></r>");
    TestApp()->LoadColors(doc.child("r").child("color"));
    TestApp()->LoadStrings(doc.child("r").child("string"));
    SColor c = 0;
    ASSERT_TRUE(TestApp()->ResolveColor(L"@color/accent", c));
    // Eight hex digits are read as red, green, blue and alpha, while six digits get alpha 255.
    EXPECT_EQ(c, RGBA(0x3b, 0x82, 0xf6, 0x80));
    ASSERT_TRUE(TestApp()->ResolveColor(L"#333333", c));
    EXPECT_EQ(c, RGBA(0x33, 0x33, 0x33, 255));
    // A name that is neither a reference nor a colour fails.
    EXPECT_FALSE(TestApp()->ResolveColor(L"nosuch", c));
    EXPECT_EQ(TestApp()->ResolveString(L"@string/hello"), L"Hello");
    // Text that is not a reference comes back unchanged.
    EXPECT_EQ(TestApp()->ResolveString(L"plain"), L"plain");
}

TEST_F(ControlTreeTest, ResourcesAreAddressedByTypeColonNameWithoutCase) {
    TestResources().Add(L"XML", L"Thing", "<a/>");
    QByteArray data;
    // Type and name match without regard to case.
    EXPECT_TRUE(TestApp()->GetRawBuffer(L"xml:thing", data));
    EXPECT_TRUE(TestApp()->GetRawBuffer(L"XML:THING", data));
    // The colon is required, and both the type and the name must be non-empty.
    EXPECT_FALSE(TestApp()->GetRawBuffer(L"XMLthing", data));
    EXPECT_FALSE(TestApp()->GetRawBuffer(L":thing", data));
    EXPECT_FALSE(TestApp()->GetRawBuffer(L"xml:", data));
    SStringW type, name;
    // Only the first colon splits, so the name can itself hold colons.
    ASSERT_TRUE(SplitResName(L"LAYOUT:a:b", type, name));
    EXPECT_EQ(type, L"LAYOUT");
    EXPECT_EQ(name, L"a:b");
}
} // namespace
