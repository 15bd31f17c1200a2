#include "view/SMCListViewEx.h"
#include "kit/KitTestApp.h"
#include "kit/ManualClock.h"
#include "kit/SHostWnd.h"
#include "view/SHeaderCtrlEx.h"
#include "view/ViewControls.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 30;

// Rows named by number; the selection and the calls the list makes are kept.
class TestAdapter : public IMcAdapter {
public:
    explicit TestAdapter(int rows) : count(rows) {}
    int GetCount() const override { return count; }
    void GetView(int index, SWindow* panel, pugi::xml_node) override {
        panel->FindChildByName(L"name")->SetWindowText(std::to_wstring(index));
    }
    SStringW GetColumnName(int column) const override {
        return column == 0 ? L"name" : L"col" + std::to_wstring(column);
    }
    bool OnSort(int column, std::vector<unsigned>& flags) override {
        flags[std::size_t(column)] = 1;
        return true;
    }
    void SetCurSel(int index) override { current = index; }
    bool IsSelected(int index) const override { return selected.count(index) > 0; }
    void SelectOnly(int index) override {
        selected.clear();
        anchor = index;
        if (index >= 0)
            selected.insert(index);
    }
    // From the last row selected alone to index.
    void ExtendTo(int index) override {
        for (int i = std::min(anchor, index); i >= 0 && i <= std::max(anchor, index); ++i)
            selected.insert(i);
    }
    void MoveSelected(int target) override { moves.push_back(target); }

    int count;
    int current = -1;
    int anchor = -1;
    std::set<int> selected;
    std::vector<int> moves;
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterViewControls(*TestApp());
        AddTestLayout(L"list", "",
                      "<mclistviewex name=\"list\" pos=\"0,0,-0,-0\" headerHeight=\"30\">"
                      "<header2 name=\"head\" matchParent=\"1\"><items>"
                      "<item width=\"100\"> Name </item><item width=\"0\">B</item>"
                      "<item width=\"200\">C</item><item width=\"100\">D</item></items>"
                      "</header2><template itemHeight=\"20\">"
                      "<text name=\"name\"/><text name=\"col2\"/></template></mclistviewex>",
                      "width=\"500\" height=\"300\"");
        host = std::make_unique<SHostWnd>(L"LAYOUT:list");
        ASSERT_NE(host->Create(), 0u);
        list = host->FindChildByName2<SMCListViewEx>(L"list");
        ASSERT_TRUE(list);
        list->SetAdapter(adapter);
        host->UpdateLayout();
    }
    // The middle of a row's upper or lower half.
    QPoint Row(int index, bool lower = false) const {
        const QRect rc = list->GetItemRect(index);
        return {50, rc.top() + (lower ? 15 : 5)};
    }

    ManualClock clock;
    std::shared_ptr<TestAdapter> adapter = std::make_shared<TestAdapter>(30);
    std::unique_ptr<SHostWnd> host;
    SMCListViewEx* list = nullptr;
};

TEST_F(ListViewTest, MatchParentSpreadsTheDeclaredWidthsOverTheHeader) {
    list->SetAdapter(std::make_shared<TestAdapter>(3)); // rows that fit: no scroll bar
    SHeaderCtrl* header = list->GetHeader();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->IsClass(L"header2"));
    EXPECT_EQ(header->GetWindowRect().width(), 500);
    std::vector<int> widths;
    for (int i = 0; i < header->GetItemCount(); ++i)
        widths.push_back(header->GetItem(i).width);
    EXPECT_EQ(widths, (std::vector<int>{125, 0, 250, 125}));
    EXPECT_TRUE(header->IsFixWidth());
    EXPECT_EQ(header->GetItem(0).text, L"Name");

    // The row's column windows sit under their header columns.
    SItemPanel* panel = list->GetPanel(0);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->FindChildByName(L"name")->GetWindowText(), L"0");
    EXPECT_EQ(panel->FindChildByName(L"col2")->GetWindowRect(),
              QRect(125, kHeaderHeight, 250, kRowHeight));

    // A header without columns has nothing to spread.
    SHeaderCtrlEx empty;
    empty.SetAttribute(L"matchParent", L"1", true);
    empty.Move(QRect(0, 0, 300, 30));
    EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST_F(ListViewTest, HeaderClickSortsThroughTheAdapter) {
    SHeaderCtrl* header = list->GetHeader();
    const QPoint column2 = header->GetItemRect(2).center();
    header->OnLButtonDown(column2);
    header->OnLButtonUp(column2);
    EXPECT_EQ(header->GetItem(2).sortFlag, 1u);
    EXPECT_EQ(header->GetItem(0).sortFlag, 0u);
}

TEST_F(ListViewTest, CancelledSelectionKeepsListAndAdapterOnTheOldRow) {
    list->SetSel(2);
    std::vector<std::pair<int, int>> changed;
    list->SubscribeEvent(L"on_listview_select_changed", [&](EventArgs* e) {
        auto* evt = static_cast<EventLVSelChanged*>(e);
        changed.emplace_back(evt->iOldSel, evt->iNewSel);
        return true;
    });
    const int token = list->SubscribeEvent(L"on_listview_select_changing", [](EventArgs* e) {
        static_cast<EventLVSelChanging*>(e)->bCancel = true;
        return true;
    });
    list->SetSel(5);
    EXPECT_EQ(list->GetSel(), 2);
    EXPECT_EQ(adapter->current, 2);
    EXPECT_TRUE(changed.empty());

    list->UnsubscribeEvent(EVT_LV_SELCHANGING, token);
    list->SetSel(5);
    EXPECT_EQ(adapter->current, 5);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_TRUE(list->GetPanel(5)->IsChecked());
    EXPECT_FALSE(list->GetPanel(2)->IsChecked());
    list->SetSel(30); // beyond the rows
    EXPECT_EQ(list->GetSel(), 5);
}

TEST_F(ListViewTest, DraggingStartsOnlyAfterTheRowWasHeld100Ms) {
    adapter->selected = {1, 2};
    list->OnLButtonDown(Row(2));
    clock.Advance(50);
    list->OnMouseMove(Row(3));
    EXPECT_FALSE(list->IsDragging());
    clock.Advance(60);
    list->OnMouseMove(Row(3, true));
    EXPECT_TRUE(list->IsDragging());
    // Released in the lower half of row 3: the rows go before row 4.
    list->OnLButtonUp(Row(3, true));
    EXPECT_EQ(adapter->moves, std::vector<int>{4});
    EXPECT_FALSE(list->IsDragging());
}

TEST_F(ListViewTest, DropInTheUpperHalfGoesBeforeTheRow) {
    adapter->selected = {0};
    list->OnLButtonDown(Row(0));
    clock.Advance(150);
    list->OnMouseMove(Row(3));
    list->OnLButtonUp(Row(3));
    EXPECT_EQ(adapter->moves, std::vector<int>{3});
}

TEST_F(ListViewTest, ReleaseWithoutAMoveClicksTheRow) {
    adapter->selected = {1, 2};
    list->OnLButtonDown(Row(2));
    clock.Advance(500);
    list->OnLButtonUp(Row(2));
    EXPECT_TRUE(adapter->moves.empty());
    EXPECT_EQ(adapter->selected, std::set<int>{2});
    EXPECT_EQ(list->GetSel(), 2);
}

TEST_F(ListViewTest, BandBelowTheListScrollsALinePerTimerTick) {
    list->OnLButtonDown(Row(1));
    EXPECT_TRUE(list->IsBandActive());
    list->OnMouseMove(QPoint(50, 299 + 40));
    EXPECT_EQ(list->GetScrollPos(), 0);
    for (int tick = 1; tick <= 3; ++tick) {
        clock.Advance(SMCListViewEx::kBandTimerMs);
        EXPECT_EQ(list->GetScrollPos(), tick * kRowHeight) << tick;
    }
    EXPECT_GE(adapter->selected.size(), 10u); // the band took in the rows down to the edge
    list->OnLButtonUp(QPoint(50, 339));
    EXPECT_FALSE(list->IsBandActive());
    clock.Advance(100);
    EXPECT_EQ(list->GetScrollPos(), 3 * kRowHeight);
}

TEST_F(ListViewTest, WithoutAnAdapterTheMouseDoesNothing) {
    list->SetAdapter(nullptr);
    list->OnLButtonDown(Row(1));
    EXPECT_FALSE(list->IsBandActive());
    EXPECT_EQ(list->GetPanel(0), nullptr);
}

TEST_F(ListViewTest, ListWithoutHeaderIsNotMade) {
    AddTestLayout(L"nohead", "",
                  "<mclistviewex name=\"bare\"><template itemHeight=\"20\"/></mclistviewex>");
    SHostWnd bare(L"LAYOUT:nohead");
    ASSERT_NE(bare.Create(), 0u);
    EXPECT_EQ(bare.FindChildByName(L"bare"), nullptr);
}

} // namespace
