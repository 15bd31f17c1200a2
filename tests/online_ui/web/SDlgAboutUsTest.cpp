/*
 * Checks the about dialog: after creation it shows its version, a product-page link and an empty
 * company field; each of its two close buttons and a window close end the modal loop with IDCLOSE;
 * and the customer command hands the application site to the site opener. The fixture initialises
 * the program UI before each test and clears the test site opener afterwards, so a recording
 * opener set by one test does not reach the next.
 */
#include "online/ui/web/SDlgAboutUs.h"
#include "app/AppUi.h"
#include "online/CSettingsProvider.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {
class SDlgAboutUsTest : public ::testing::Test {
protected:
    void SetUp() override { InitProgramUi(); }
    void TearDown() override { SDlgAboutUs::SetSiteOpenerForTests({}); }
};

TEST_F(SDlgAboutUsTest, ShowsTheVersionAndTheProductPage) {
    SDlgAboutUs dlg;
    ASSERT_NE(dlg.Create(), 0u);
    EXPECT_EQ(dlg.FindChildByName(L"version")->GetWindowText(), L"v 2.0.1");
    SWindow* website = dlg.FindChildByName(L"website");
    const std::wstring page = CSettingsProvider::Instance().ProductPageUrl();
    // The link's text and its href both come from the settings provider, so the test compares
    // against that value rather than a fixed address.
    EXPECT_EQ(website->GetWindowText(), page);
    EXPECT_EQ(website->GetAttribute(L"href"), page);
    EXPECT_EQ(dlg.FindChildByName(L"company")->GetWindowText(), L"");
}

TEST_F(SDlgAboutUsTest, EitherCloseButtonAndCloseEndWith8) {
    for (int which : {0, 1, 2}) {
        SDlgAboutUs dlg;
        // Queued with a zero delay, this step runs only once DoModal has entered its event loop;
        // cases 0 and 1 fire one of the two buttons and case 2 posts WM_CLOSE instead.
        QTimer::singleShot(0, [&] {
            std::vector<SWindow*> closers;
            // Both buttons carry the name btn_close, so every descendant of the root is walked and
            // each match is collected.
            std::function<void(SWindow*)> collect = [&](SWindow* w) {
                if (w->GetName() == L"btn_close")
                    closers.push_back(w);
                for (auto& c : w->Children())
                    collect(c.get());
            };
            collect(dlg.GetRoot());
            ASSERT_EQ(closers.size(), 2u);
            if (which < 2)
                closers[size_t(which)]->FireCommand();
            else
                PostMessage(dlg.GetHwnd(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDCLOSE) << which;
    }
}

TEST_F(SDlgAboutUsTest, CustomerOpensTheApplicationSiteFromTheMenu) {
    std::vector<std::wstring> asked;
    SDlgAboutUs::SetSiteOpenerForTests([&](const std::wstring& title, const std::wstring& source,
                                           int kind, const std::wstring& address) {
        // Each call is recorded as its four fields joined with bars, so one comparison checks the
        // title, the source, the kind and the address together.
        asked.push_back(title + L"|" + source + L"|" + std::to_wstring(kind) + L"|" + address);
        return 0;
    });
    SDlgAboutUs dlg;
    ASSERT_NE(dlg.Create(), 0u);
    dlg.FindChildByName(L"customer")->FireCommand();
    EXPECT_EQ(asked, std::vector<std::wstring>{std::wstring(L"Tallowmere Audio Editor|pc_menu|0|") +
                                               kApplicationSiteAddress});
}
} // namespace
