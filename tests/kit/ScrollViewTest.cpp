#include "KitTestApp.h"
#include "kit/SHostWnd.h"
#include "kit/SScrollView.h"

#include <gtest/gtest.h>

namespace {
// A 100 px high scroll view over 400 px of content: three pages of scroll.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"scroll", "layout=\"vbox\"",
                      "<scrollview name=\"view\" size=\"200px,100px\">"
                      "<window size=\"-2,400px\"/></scrollview>",
                      "width=\"200px\" height=\"100px\"");
        ASSERT_NE(m_host.Create(), 0u);
        m_host.UpdateLayout();
        m_view = m_host.FindChildByName2<SScrollView>(L"view");
        ASSERT_NE(m_view, nullptr);
        ASSERT_TRUE(m_view->HasScrollBar());
    }
    // A point on the bar, y px from the view's top.
    QPoint OnBar(int y) const {
        const QRect rc = m_view->GetWindowRect();
        return {rc.right() - m_view->GetScrollBarWidth() / 2, rc.top() + y};
    }

    SHostWnd m_host{L"LAYOUT:scroll"};
    SScrollView* m_view = nullptr;
};

TEST_F(ScrollViewTest, PressesOnTheTrackMoveAPageWithinTheContent) {
    m_view->OnLButtonDown(OnBar(99)); // below the thumb, at the top
    m_view->OnLButtonUp(OnBar(99));
    EXPECT_EQ(m_view->GetScrollPos(), 100);
    for (int i = 0; i < 3; ++i) {
        m_view->OnLButtonDown(OnBar(99));
        m_view->OnLButtonUp(OnBar(99));
    }
    EXPECT_EQ(m_view->GetScrollPos(), 300);
    m_view->OnLButtonDown(OnBar(0)); // above the thumb, now at the bottom
    m_view->OnLButtonUp(OnBar(0));
    EXPECT_EQ(m_view->GetScrollPos(), 200);
}

TEST_F(ScrollViewTest, DraggingTheThumbFollowsTheMouseUntilReleased) {
    // The thumb is a quarter of the bar: 75 px of track stand for 300 px of scroll.
    m_view->OnLButtonDown(OnBar(5));
    m_view->OnMouseMove(OnBar(5 + 15));
    EXPECT_EQ(m_view->GetScrollPos(), 60);
    m_view->OnMouseMove(OnBar(5 + 500));
    EXPECT_EQ(m_view->GetScrollPos(), 300);
    m_view->OnMouseMove(OnBar(5 - 500));
    EXPECT_EQ(m_view->GetScrollPos(), 0);
    m_view->OnLButtonUp(OnBar(0));
    m_view->OnMouseMove(OnBar(50));
    EXPECT_EQ(m_view->GetScrollPos(), 0);
}

TEST_F(ScrollViewTest, PressesOffTheBarDoNotScroll) {
    m_view->OnLButtonDown(m_view->GetWindowRect().topLeft() + QPoint(5, 90));
    m_view->OnMouseMove(m_view->GetWindowRect().topLeft() + QPoint(5, 10));
    m_view->OnLButtonUp(m_view->GetWindowRect().topLeft() + QPoint(5, 10));
    EXPECT_EQ(m_view->GetScrollPos(), 0);
}
} // namespace
