/*
 * Checks the window helpers against real shown host windows: lookup by layout name and title,
 * reading text and class, waiting for a window, placement, hiding and raising, changing the owner
 * and activation. SetUp registers two layouts, Make creates, titles and shows a host, and each
 * test owns its hosts through unique_ptr so they are destroyed when it ends.
 */
#include "kit/WindowHelpers.h"
#include "KitTestApp.h"
#include "kit/SHostWnd.h"

#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {
class WindowHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"helper_a", "", "");
        // Only helper_b carries a width and height.
        AddTestLayout(L"helper_b", "", "", "width=\"200\" height=\"100\"");
    }
    // A shown host window of the layout with the title.
    static std::unique_ptr<SHostWnd> Make(const wchar_t* layout, const wchar_t* title) {
        auto host = std::make_unique<SHostWnd>(layout);
        EXPECT_NE(host->Create(), 0u);
        host->SetWindowTitle(title);
        host->ShowWindow(true);
        return host;
    }
};

TEST_F(WindowHelpersTest, WindowsAreFoundByLayoutNameAndTitle) {
    auto first = Make(L"LAYOUT:helper_a", L"Tallowmere Audio Editor");
    auto second = Make(L"LAYOUT:helper_b", L"提示");
    const HWND a = first->GetHwnd(), b = second->GetHwnd();
    EXPECT_EQ(FindWindowByNames(L"LAYOUT:helper_a", L"Tallowmere Audio Editor"), a);
    // An empty layout name or title matches any; a mismatched pair finds nothing.
    EXPECT_EQ(FindWindowByNames(L"", L"提示"), b);
    EXPECT_EQ(FindWindowByNames(L"LAYOUT:helper_b", L""), b);
    EXPECT_EQ(FindWindowByNames(L"LAYOUT:helper_a", L"提示"), 0u);
    EXPECT_EQ(GetWindowTextOf(b), L"提示");
    EXPECT_EQ(GetWindowTextOfA(b), "提示");
    EXPECT_EQ(GetWindowTextTimeout(a, 10), L"Tallowmere Audio Editor");
    EXPECT_EQ(GetClassNameOf(a), L"LAYOUT:helper_a");
    EXPECT_EQ(GetClassNameOfA(a), "LAYOUT:helper_a");

    // Destroying the host leaves b naming no window, so lookups and reads give 0 or empty text.
    second.reset();
    EXPECT_EQ(FindWindowByNames(L"", L"提示"), 0u);
    EXPECT_EQ(GetWindowTextOf(b), L"");
    EXPECT_EQ(GetClassNameOf(b), L"");
}

TEST_F(WindowHelpersTest, WaitingFindsAWindowThatAppearsLaterAndGivesUpOtherwise) {
    std::unique_ptr<SHostWnd> later;
    // The timer fires only if WaitForWindow keeps events running while it waits; note it takes the
    // title first, unlike FindWindowByNames.
    QTimer::singleShot(50, [&] { later = Make(L"LAYOUT:helper_b", L"later"); });
    const HWND found = WaitForWindow(L"later", L"LAYOUT:helper_b", 30000);
    ASSERT_TRUE(later);
    EXPECT_EQ(found, later->GetHwnd());
    // A timeout of 0 still succeeds because the window already exists.
    EXPECT_TRUE(WaitForWindowAndActivate(L"later", L"", 0));
    EXPECT_EQ(WaitForWindow(L"never", L"", 150), 0u);
    EXPECT_FALSE(WaitForWindowAndActivate(L"never", L"", 0));
}

TEST_F(WindowHelpersTest, PlacedWithItsCornerHalfItsSizeBeyondTheOthersCentre) {
    auto other = Make(L"LAYOUT:helper_a", L"other");
    auto window = Make(L"LAYOUT:helper_b", L"window");
    // The other window's centre is (100 + 400 / 2, 60 + 300 / 2) = (300, 210).
    other->MoveWindow(QRect(100, 60, 400, 300));
    const QSize size = window->GetWindowRect().size();
    PlaceBesideCentre(window->GetHwnd(), other->GetHwnd());
    EXPECT_EQ(window->GetWindowRect(),
              QRect(QPoint(300 + size.width() / 2, 210 + size.height() / 2), size));
}

TEST_F(WindowHelpersTest, HiddenFullyAndRaisedAgain) {
    auto window = Make(L"LAYOUT:helper_a", L"window");
    HideWindowFully(window->GetHwnd());
    EXPECT_FALSE(window->IsWindowVisible());
    BringToFront(window->GetHwnd());
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_FALSE(window->IsIconic());
}

TEST_F(WindowHelpersTest, ReparentGivesANewOwnerAndLeavesTheWindowEnabled) {
    auto owner = Make(L"LAYOUT:helper_a", L"owner");
    auto window = Make(L"LAYOUT:helper_b", L"window");
    // Reparent sets both the owner and Qt's transient parent; passing 0 clears both.
    Reparent(window->GetHwnd(), owner->GetHwnd());
    EXPECT_EQ(window->GetOwner(), owner->GetHwnd());
    EXPECT_EQ(window->Widget()->windowHandle()->transientParent(), owner->Widget()->windowHandle());
    EXPECT_TRUE(window->IsWindowEnabled());
    Reparent(window->GetHwnd(), 0);
    EXPECT_EQ(window->GetOwner(), 0u);
    EXPECT_EQ(window->Widget()->windowHandle()->transientParent(), nullptr);
}

TEST_F(WindowHelpersTest, ActivationWaitRestoresTheWindowAndEndsOnceItIsActive) {
    auto other = Make(L"LAYOUT:helper_a", L"other");
    auto window = Make(L"LAYOUT:helper_b", L"window");
    window->Minimize();
    // The minimized window is restored and the call returns true once it is active, well before
    // the 30000 timeout.
    EXPECT_TRUE(ActivateAndWait(other->GetHwnd(), window->GetHwnd(), 30000, nullptr));
    EXPECT_FALSE(window->IsIconic());
}
} // namespace
