/*
 * Checks SMCListViewEx, a multi-column list driven by an IMcAdapter. The tests cover header
 * fitting and sorting, selection with its cancellable events, press-hold dragging, band selection
 * with auto-scroll, scroll bars, keys, focus, tooltips, hover, coalesced painting and rows of
 * mixed height. TestAdapter names rows by number and records the selection and the moves it is
 * asked for. ListWindow builds a host window from a layout and hands the list its adapter. The
 * fixture's ManualClock is advanced by the tests to drive the list's hold times and timers.
 * ListMarkup gives the shared 500 x 300 layout.
 */
#include "view/SMCListViewEx.h"
#include "kit/KitTestApp.h"
#include "kit/ManualClock.h"
#include "kit/SButton.h"
#include "kit/SHostWnd.h"
#include "view/SHeaderCtrlEx.h"
#include "view/ViewControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// These match the itemHeight and headerHeight written into ListMarkup.
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 30;

// Rows named by number; the selection and the calls the list makes are kept.
class TestAdapter : public IMcAdapter {
public:
    explicit TestAdapter(int rows) : count(rows) {}
    int GetCount() const override { return count; }
    // Each row shows its index in the name window; only even rows get a tip, which the tooltip
    // tests rely on.
    void GetView(int index, SWindow* panel, pugi::xml_node) override {
        SWindow* name = panel->FindChildByName(L"name");
        name->SetWindowText(std::to_wstring(index));
        name->SetToolTipText(index % 2 == 0 ? L"Row " + std::to_wstring(index) : SStringW());
    }
    // Column 0 is "name" and column N is "colN", matching the template's col2 and col3 windows.
    SStringW GetColumnName(int column) const override {
        return column == 0 ? L"name" : L"col" + std::to_wstring(column);
    }
    // Only the clicked column's flag is set to 1; returning true accepts the sort.
    bool OnSort(int column, std::vector<unsigned>& flags) override {
        flags[std::size_t(column)] = 1;
        return true;
    }
    void SetCurSel(int index) override { current = index; }
    bool IsSelected(int index) const override { return selected.count(index) > 0; }
    // The anchor is stored even when index is -1, and a later ExtendTo from -1 then adds nothing.
    void SelectOnly(int index) override {
        selected.clear();
        anchor = index;
        if (index >= 0)
            selected.insert(index);
    }
    // From the last row selected alone to index.
    void ExtendTo(int index) override {
        // With anchor 5 and index 2 this inserts 2 through 5. With anchor -1 the loop starts at -1
        // and stops at once on i >= 0.
        for (int i = std::min(anchor, index); i >= 0 && i <= std::max(anchor, index); ++i)
            selected.insert(i);
    }
    // The target is only recorded; the adapter's rows are not reordered.
    void MoveSelected(int target) override { moves.push_back(target); }

    int count;
    int current = -1;
    int anchor = -1;
    std::set<int> selected;
    std::vector<int> moves;
};

// A window of a test layout whose list is named "list", given the adapter.
struct ListWindow {
    // If the host fails to create or has no "list", `list` stays null and the adapter goes unused.
    // The adapter is set before UpdateLayout so the layout already sees its rows.
    ListWindow(const SStringW& layout, std::shared_ptr<IMcAdapter> adapter)
        : host(L"LAYOUT:" + layout) {
        if (host.Create() != 0)
            list = host.FindChildByName2<SMCListViewEx>(L"list");
        if (!list)
            return;
        list->SetAdapter(std::move(adapter));
        host.UpdateLayout();
    }
    ListWindow(const SStringW& layout, int rows)
        : ListWindow(layout, std::make_shared<TestAdapter>(rows)) {}
    SHostWnd host;
    SMCListViewEx* list = nullptr;
};

// A button of a row that keeps the mouse calls it is given.
class MouseRecorder : public SButton {
    SKIT_CLASS(MouseRecorder, SButton, L"mouserecorder")
public:
    // Each handler records the call and then forwards it, so the button still hovers and clicks as
    // usual.
    void OnMouseHover() override {
        calls.push_back("hover");
        SButton::OnMouseHover();
    }
    void OnMouseLeave() override {
        calls.push_back("leave");
        SButton::OnMouseLeave();
    }
    void OnLButtonDown(const QPoint& pt) override {
        calls.push_back("down");
        SButton::OnLButtonDown(pt);
    }
    void OnLButtonUp(const QPoint& pt) override {
        calls.push_back("up");
        SButton::OnLButtonUp(pt);
    }
    std::vector<std::string> calls;
};

// The list of the test window as a control of the given tag, in a 500 x 300
// window: four columns declared 100, 0, 200, 100 that fill the header, rows
// 20 px high with a name, a text in column 2 and a button in column 3.
std::string ListMarkup(const std::string& tag) {
    // The header item text " Name " is written with spaces; a later test expects it read back as
    // "Name".
    return "<" + tag +
           " name=\"list\" pos=\"0,0,-0,-0\" headerHeight=\"30\">"
           "<header2 name=\"head\" matchParent=\"1\"><items>"
           "<item width=\"100\"> Name </item><item width=\"0\">B</item>"
           "<item width=\"200\">C</item><item width=\"100\">D</item></items>"
           "</header2><template itemHeight=\"20\"><text name=\"name\"/><text name=\"col2\"/>"
           "<mouserecorder name=\"col3\"/></template></" +
           tag + ">";
}

class ListViewTest : public ::testing::Test {
protected:
    // Every test rebuilds the layout and window, with the list backed by the 30-row adapter
    // member.
    void SetUp() override {
        RegisterViewControls(*TestApp());
        TestApp()->RegisterWindowClass<MouseRecorder>();
        AddTestLayout(L"list", "", ListMarkup("mclistviewex"), "width=\"500\" height=\"300\"");
        window = std::make_unique<ListWindow>(L"list", adapter);
        host = &window->host;
        list = window->list;
        ASSERT_TRUE(list);
    }
    // The middle of a row's upper or lower half.
    QPoint Row(int index, bool lower = false) const {
        // x = 50 falls in column 0. In a 20-px row, +5 and +15 land in the upper and lower halves,
        // which decide where a drop goes.
        const QRect rc = list->GetItemRect(index);
        return {50, rc.top() + (lower ? 15 : 5)};
    }

    // Advancing this clock is what fires the list's timers and hold checks in these tests.
    ManualClock clock;
    std::shared_ptr<TestAdapter> adapter = std::make_shared<TestAdapter>(30);
    std::unique_ptr<ListWindow> window;
    SHostWnd* host = nullptr;
    SMCListViewEx* list = nullptr;
};

// The declared widths 100, 0, 200, 100 add up to 400 and are scaled by 500 / 400 = 1.25 to 125, 0,
// 250, 125. The zero-width column stays zero, and col2's window therefore starts at x = 125 with
// width 250, just below the 30-px header.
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
    // A matchParent header with no columns keeps zero items after being sized; there is nothing to
    // divide.
    empty.SetAttribute(L"matchParent", L"1", true);
    empty.Move(QRect(0, 0, 300, 30));
    EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST_F(ListViewTest, HeaderClickSortsThroughTheAdapter) {
    SHeaderCtrl* header = list->GetHeader();
    const QPoint column2 = header->GetItemRect(2).center();
    // A press and release on the same column count as a header click, which goes to
    // TestAdapter::OnSort and leaves flag 1 on column 2 only.
    header->OnLButtonDown(column2);
    header->OnLButtonUp(column2);
    EXPECT_EQ(header->GetItem(2).sortFlag, 1u);
    EXPECT_EQ(header->GetItem(0).sortFlag, 0u);
}

TEST_F(ListViewTest, CancelledSelectionKeepsListAndAdapterOnTheOldRow) {
    // Row 2 is selected before any handler is subscribed, so that change is not recorded.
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
    // The changing handler cancels the change, so neither the list nor the adapter moves off row
    // 2, and no changed event fires.
    list->SetSel(5);
    EXPECT_EQ(list->GetSel(), 2);
    EXPECT_EQ(adapter->current, 2);
    EXPECT_TRUE(changed.empty());

    list->UnsubscribeEvent(EVT_LV_SELCHANGING, token);
    // Once the cancelling handler is unsubscribed, the same call succeeds: one changed event (2,
    // 5) fires and the panels' checked state follows.
    list->SetSel(5);
    EXPECT_EQ(adapter->current, 5);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_TRUE(list->GetPanel(5)->IsChecked());
    EXPECT_FALSE(list->GetPanel(2)->IsChecked());
    // 30 rows run from 0 to 29, so index 30 is ignored and row 5 stays selected.
    list->SetSel(30); // beyond the rows
    EXPECT_EQ(list->GetSel(), 5);
}

// The press lands on an already selected row. A move 50 units later does not start a drag; one
// after 110 in total does, since more than 100 have passed.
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

// Row 0 was held 150, past the hold time; a drop in the upper half of row 3 gives target 3.
TEST_F(ListViewTest, DropInTheUpperHalfGoesBeforeTheRow) {
    adapter->selected = {0};
    list->OnLButtonDown(Row(0));
    clock.Advance(150);
    list->OnMouseMove(Row(3));
    list->OnLButtonUp(Row(3));
    EXPECT_EQ(adapter->moves, std::vector<int>{3});
}

// Holding long without moving is a plain click, which reselects row 2 alone through SelectOnly.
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
    // A press on a row that is not selected starts a band rather than a drag.
    list->OnLButtonDown(Row(1));
    EXPECT_TRUE(list->IsBandActive());
    // 40 below the list's last pixel (299). The list does not scroll on the move itself; each
    // kBandTimerMs tick scrolls one 20-px row.
    list->OnMouseMove(QPoint(50, 299 + 40));
    EXPECT_EQ(list->GetScrollPos(), 0);
    for (int tick = 1; tick <= 3; ++tick) {
        clock.Advance(SMCListViewEx::kBandTimerMs);
        EXPECT_EQ(list->GetScrollPos(), tick * kRowHeight) << tick;
    }
    EXPECT_GE(adapter->selected.size(), 10u); // the band took in the rows down to the edge
    list->OnLButtonUp(QPoint(50, 339));
    EXPECT_FALSE(list->IsBandActive());
    // After the release the band is over, so further time leaves the position at 3 rows.
    clock.Advance(100);
    EXPECT_EQ(list->GetScrollPos(), 3 * kRowHeight);
}

TEST_F(ListViewTest, WithoutAnAdapterTheMouseDoesNothing) {
    list->SetAdapter(nullptr);
    list->OnLButtonDown(Row(1));
    EXPECT_FALSE(list->IsBandActive());
    EXPECT_EQ(list->GetPanel(0), nullptr);
}

// A list declared without a header is not created, so no window named "bare" exists.
TEST_F(ListViewTest, ListWithoutHeaderIsNotMade) {
    AddTestLayout(L"nohead", "",
                  "<mclistviewex name=\"bare\"><template itemHeight=\"20\"/></mclistviewex>");
    SHostWnd bare(L"LAYOUT:nohead");
    ASSERT_NE(bare.Create(), 0u);
    EXPECT_EQ(bare.FindChildByName(L"bare"), nullptr);
}

// Rows 20 px high in a view of 270 (300 less the 30 px header): 30 rows are
// 600 px, so the vertical bar shows and the rows scroll 330 px at most.
TEST_F(ListViewTest, VerticalBarShowsWhenTheRowsAreTallerThanTheView) {
    // The bar starts below the 30-px header at the right edge (x = 499). The fitted header loses
    // the bar's width, and the maximum scroll is 600 - 270 = 330.
    const QRect bar = list->GetVBarRect();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.top(), kHeaderHeight);
    EXPECT_EQ(bar.right(), 499);
    EXPECT_TRUE(list->GetHBarRect().isEmpty()) << "the fitted header is never wider";
    EXPECT_EQ(list->GetHeader()->GetWindowRect().width(), 500 - bar.width());
    EXPECT_EQ(list->GetMaxScrollPos(), 600 - 270);

    list->SetAttribute(L"vscrollshow", L"0");
    host->UpdateLayout();
    EXPECT_TRUE(list->GetVBarRect().isEmpty());
    EXPECT_EQ(list->GetHeader()->GetWindowRect().width(), 500);
    // A wheel delta of -120 scrolls down one row even though the bar is hidden.
    list->OnMouseWheel(-120, 0);
    EXPECT_EQ(list->GetScrollPos(), kRowHeight) << "a hidden bar's rows still scroll";

    list->SetAttribute(L"vscrollshow", L"1");
    // 13 rows take 260 px, which fits in the 270-px view, so no bar is shown even though
    // vscrollshow is back on.
    list->SetAdapter(std::make_shared<TestAdapter>(13)); // 260 px fit in 270
    EXPECT_TRUE(list->GetVBarRect().isEmpty());
}

TEST_F(ListViewTest, BarTrackPagesAndThumbDragsWithoutTouchingTheRows) {
    const QRect bar = list->GetVBarRect();
    const QPoint belowThumb(bar.center().x(), bar.bottom() - 2);
    // A click on the track below the thumb pages by the 270-px view height. The second page is
    // clamped to the 330 maximum, and neither click starts a band or selects rows.
    list->OnLButtonDown(belowThumb);
    list->OnLButtonUp(belowThumb);
    EXPECT_EQ(list->GetScrollPos(), 270);
    list->OnLButtonDown(belowThumb);
    list->OnLButtonUp(belowThumb);
    EXPECT_EQ(list->GetScrollPos(), 330) << "clamped to the last page";
    EXPECT_FALSE(list->IsBandActive());
    EXPECT_TRUE(adapter->selected.empty());

    QRect thumb = list->GetVThumbRect();
    list->OnLButtonDown(thumb.center());
    // Dragging far above the bar clamps at 0, even though the drag began at 330.
    list->OnMouseMove(QPoint(thumb.center().x(), bar.top() - 200));
    EXPECT_EQ(list->GetScrollPos(), 0);
    // From the last page, back half the thumb's travel.
    list->OnMouseMove(thumb.center() - QPoint(0, (bar.height() - thumb.height()) / 2));
    EXPECT_NEAR(list->GetScrollPos(), 165, 2);
    list->OnLButtonUp(QPoint(thumb.center().x(), 100));
    const int pos = list->GetScrollPos();
    list->OnMouseMove(QPoint(thumb.center().x(), 250));
    EXPECT_EQ(list->GetScrollPos(), pos) << "the drag ended with the button";
    // The top row's panel sits at 30 + top index * 20 - position, so the panels follow the thumb
    // drag.
    EXPECT_EQ(list->GetPanel(list->GetTopIndex())->GetWindowRect().top(),
              kHeaderHeight + list->GetTopIndex() * kRowHeight - pos);
}

// Columns of 300 + 400 = 700 in a 500-wide list need a horizontal bar with a maximum of 200; the 5
// rows fit, so there is no vertical bar.
TEST_F(ListViewTest, WideColumnsScrollSidewaysWithTheirHeader) {
    AddTestLayout(L"wide", "",
                  "<mclistviewex name=\"list\" pos=\"0,0,-0,-0\" headerHeight=\"30\">"
                  "<header2 name=\"head\"><items><item width=\"300\">A</item>"
                  "<item width=\"400\">B</item></items></header2><template itemHeight=\"20\">"
                  "<text name=\"name\"/><text name=\"col1\"/></template></mclistviewex>",
                  "width=\"500\" height=\"300\"");
    ListWindow wide(L"wide", 5);
    ASSERT_TRUE(wide.list);
    auto* view = wide.list;
    const QRect hbar = view->GetHBarRect();
    ASSERT_FALSE(hbar.isEmpty());
    EXPECT_TRUE(view->GetVBarRect().isEmpty());
    EXPECT_EQ(hbar.bottom(), 299);
    EXPECT_EQ(view->GetMaxHScrollPos(), 700 - 500);

    // At 150, column 1 moves from x = 300 to 150 in both the header and the row. Column 0 now ends
    // at x = 150, so x = 140 hits column 0 and x = 160 hits column 1.
    view->SetHScrollPos(150);
    SHeaderCtrl* header = view->GetHeader();
    EXPECT_EQ(header->GetItemRect(1).left(), 300 - 150);
    EXPECT_EQ(view->GetPanel(0)->FindChildByName(L"col1")->GetWindowRect().left(), 300 - 150);
    EXPECT_EQ(header->HitItem(QPoint(140, 10)), 0);
    EXPECT_EQ(header->HitItem(QPoint(160, 10)), 1);
    view->SetHScrollPos(1000);
    EXPECT_EQ(view->GetHScrollPos(), 200);
    // A click on the track left of the thumb pages back from 200 and lands on 0.
    view->OnLButtonDown(QPoint(hbar.left() + 2, hbar.center().y())); // the track left of the thumb
    EXPECT_EQ(view->GetHScrollPos(), 0);
}

TEST_F(ListViewTest, PageKeysScrollThenSelectTheRowAtTheEdge) {
    struct Case {
        int key;
        int scroll;
        int sel;
    };
    // From row 0 at the top; each key applies after the one before.
    const Case cases[] = {
        {Qt::Key_PageDown, 270, 26}, // rows 13 to 26 in view
        {Qt::Key_PageDown, 330, 29}, {Qt::Key_PageUp, 60, 3}, {Qt::Key_Home, 0, 0},
        {Qt::Key_End, 330, 29},      {Qt::Key_Home, 0, 0},
    };
    list->SetSel(0);
    for (const Case& c : cases) {
        EXPECT_TRUE(list->OnKeyDown(c.key, QString()));
        EXPECT_EQ(list->GetScrollPos(), c.scroll) << c.key;
        EXPECT_EQ(list->GetSel(), c.sel) << c.key;
    }
    list->SetSel(12);
    // Row 13 spans 260..280, so the list scrolls just enough to show its bottom: 280 - 270 = 10.
    list->OnKeyDown(Qt::Key_Down, QString());
    EXPECT_EQ(list->GetSel(), 13);
    EXPECT_EQ(list->GetScrollPos(), 14 * kRowHeight - 270) << "the new row is shown whole";
}

// A row window that keeps the keys it is given.
class KeyRecorder : public SWindow {
    SKIT_CLASS(KeyRecorder, SWindow, L"keyrecorder")
public:
    bool OnKeyDown(int, const QString& text) override {
        // Only printable text is taken; every other key is left unhandled and returns false.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        typed += text;
        return true;
    }
    QString typed;
};

// The printable "a" goes to the row's focused child, so the "a" accelerator never fires. Left
// fires no accelerator either. Down stays with the list and moves the selection from 1 to 2.
// Escape and Enter still reach the cancel and ok buttons.
TEST_F(ListViewTest, EscapeAndEnterReachTheWindowCharactersAndArrowsStayWithTheList) {
    TestApp()->RegisterWindowClass<KeyRecorder>();
    AddTestLayout(L"keys", "",
                  "<mclistviewex name=\"list\" pos=\"0,0,-0,-30\">"
                  "<header2 name=\"head\"><items><item width=\"100\">A</item></items>"
                  "</header2><template itemHeight=\"20\"><text name=\"name\"/>"
                  "<keyrecorder name=\"rec\"/></template></mclistviewex><button name=\"cancel\" "
                  "accel=\"esc\" pos=\"0,-30\"/>"
                  "<button name=\"ok\" accel=\"enter\" pos=\"50,-30\"/>"
                  "<button name=\"letter\" accel=\"a\" pos=\"100,-30\"/>"
                  "<button name=\"arrow\" accel=\"left\" pos=\"150,-30\"/>");
    ListWindow keys(L"keys", 3);
    ASSERT_TRUE(keys.list);
    auto* view = keys.list;
    std::vector<SStringW> fired;
    for (const wchar_t* name : {L"cancel", L"ok", L"letter", L"arrow"})
        keys.host.FindChildByName(name)->SubscribeEvent(EVT_CMD, [&fired, name](EventArgs*) {
            fired.push_back(name);
            return true;
        });
    auto press = [&](int key, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(keys.host.Widget(), &e);
    };
    // Without and with want tab (the row then sees every key first).
    for (const wchar_t* wantTab : {L"0", L"1"}) {
        view->SetAttribute(L"wantTab", wantTab);
        view->SetFocus();
        view->SetSel(1);
        // Row 1's recorder becomes the panel's focus child so it is the row window offered the
        // keys.
        auto* rec = static_cast<KeyRecorder*>(view->GetPanel(1)->FindChildByName(L"rec"));
        view->GetPanel(1)->SetFocusChild(rec);
        fired.clear();
        press(Qt::Key_Escape, QString(QChar(27)));
        press(Qt::Key_Return, QStringLiteral("\r"));
        press(Qt::Key_A, QStringLiteral("a"));
        press(Qt::Key_Left, QString());
        press(Qt::Key_Down, QString());
        EXPECT_EQ(fired, (std::vector<SStringW>{L"cancel", L"ok"})) << wantTab;
        EXPECT_EQ(rec->typed, QStringLiteral("a")) << wantTab;
        EXPECT_EQ(view->GetSel(), 2) << wantTab;
        rec->typed.clear();
    }
}

TEST_F(ListViewTest, FocusedChildOfTheSelectedRowIsKeptWhileTheListIsAway) {
    list->SetFocus();
    list->SetSel(2);
    SItemPanel* panel = list->GetPanel(2);
    SWindow* cell = panel->FindChildByName(L"col2");
    std::vector<int> events;
    for (int id : {EVT_SETFOCUS, EVT_KILLFOCUS})
        cell->SubscribeEvent(id, [&events, id](EventArgs*) {
            events.push_back(id);
            return true;
        });
    // When the host's focus is cleared, the panel drops its focus child. When the list regains
    // focus, the same cell is restored, which gives the set, kill, set sequence.
    panel->SetFocusChild(cell);
    host->SetFocus(nullptr);
    EXPECT_EQ(panel->GetFocusChild(), nullptr);
    list->SetFocus();
    EXPECT_EQ(panel->GetFocusChild(), cell);
    EXPECT_EQ(events, (std::vector<int>{EVT_SETFOCUS, EVT_KILLFOCUS, EVT_SETFOCUS}));
}

struct RecordingTip : IToolTip {
    // Records the second part of the tip id with the text. ClearTip is recorded as {0, "-"}.
    void UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int) override {
        tips.push_back({id.second, text});
        rect = rc;
    }
    void ClearTip() override { tips.push_back({0, L"-"}); }
    void RelayEvent(UINT, const QPoint&, const QPoint&) override {}
    std::vector<std::pair<std::uint32_t, SStringW>> tips;
    QRect rect;
};

TEST_F(ListViewTest, HoveredRowGivesItsTipOncePerRow) {
    auto tip = std::make_unique<RecordingTip>();
    RecordingTip* rec = tip.get();
    host->SetToolTip(std::move(tip));
    // The second point is the same row as the first, just lower, and adds no entry. In these
    // records the id's second part is the row index plus one: 1 for row 0 and 3 for row 2.
    for (QPoint pt : {Row(0), Row(0, true), Row(1), Row(2), QPoint(200, Row(2).y())})
        SendMouse(host->Widget(), QEvent::MouseMove, pt);
    const std::vector<std::pair<std::uint32_t, SStringW>> expected = {
        {0, L"-"},     // the host: the list has no tip of its own
        {1, L"Row 0"}, // the row's name window
        {0, L"-"},     // row 1 has none
        {3, L"Row 2"}, //
        {0, L"-"}};    // beside the name window
    EXPECT_EQ(rec->tips, expected);
    SendMouse(host->Widget(), QEvent::MouseMove, Row(2));
    // After returning to row 2, the tip rectangle is that row's name window.
    EXPECT_EQ(rec->rect, list->GetPanel(2)->FindChildByName(L"name")->GetWindowRect());
}

TEST_F(ListViewTest, ARowWindowReusedForAnotherRowGivesThatRowsTip) {
    auto tip = std::make_unique<RecordingTip>();
    RecordingTip* rec = tip.get();
    host->SetToolTip(std::move(tip));
    const QPoint pt = Row(2);
    SendMouse(host->Widget(), QEvent::MouseMove, pt);
    SWindow* shown = list->GetPanel(2)->FindChildByName(L"name");
    // 14 rows down: rows 0 to 13 leave the view and their windows show the new rows.
    list->SetScrollPos(14 * kRowHeight);
    SendMouse(host->Widget(), QEvent::MouseMove, pt);
    ASSERT_EQ(list->IndexAt(pt), 16);
    EXPECT_EQ(list->GetPanel(16)->FindChildByName(L"name"), shown) << "the same window";
    ASSERT_FALSE(rec->tips.empty());
    // The reused window reports the new row: id 17 and text "Row 16".
    EXPECT_EQ(rec->tips.back(), (std::pair<std::uint32_t, SStringW>{17, L"Row 16"}));
    EXPECT_EQ(rec->rect, shown->GetWindowRect());
}

TEST_F(ListViewTest, HoverFollowsTheRowAndTheWindowUnderTheCursor) {
    auto button = [&](int row) {
        return static_cast<MouseRecorder*>(list->GetPanel(row)->FindChildByName(L"col3"));
    };
    // Column 3 starts at 125 + 0 + 250 = 375, so x = 380 lies on the row's button.
    const QPoint onButton(380, 0);
    SendMouse(host->Widget(), QEvent::MouseMove, Row(1) + onButton);
    SendMouse(host->Widget(), QEvent::MouseMove, Row(2) + onButton);
    SendMouse(host->Widget(), QEvent::MouseMove, Row(2));
    // Each button gets one hover and one leave: a move to another row, to empty space in the row,
    // or onto the header ends the hover.
    EXPECT_EQ(button(1)->calls, (std::vector<std::string>{"hover", "leave"}));
    EXPECT_EQ(button(2)->calls, (std::vector<std::string>{"hover", "leave"}));
    SendMouse(host->Widget(), QEvent::MouseMove, Row(3) + onButton);
    SendMouse(host->Widget(), QEvent::MouseMove, QPoint(250, 10)); // onto the header
    EXPECT_EQ(button(3)->calls, (std::vector<std::string>{"hover", "leave"}));
}

TEST_F(ListViewTest, ButtonInARowClicksUnlessTheRowIsDraggedOrLeft) {
    // With 5 rows everything fits: rows end at 30 + 5 * 20 = 130, so y = 250 lies below them.
    list->SetAdapter(adapter = std::make_shared<TestAdapter>(5));
    std::map<int, int> clicks;
    for (int row = 0; row < 5; ++row)
        list->GetPanel(row)->FindChildByName(L"col3")->SubscribeEvent(EVT_CMD,
                                                                      [&, row](EventArgs*) {
                                                                          ++clicks[row];
                                                                          return true;
                                                                      });
    auto mouse = [&](QEvent::Type type, int row) {
        SendMouse(host->Widget(), type, Row(row) + QPoint(380, 0));
    };
    auto click = [&](int row) {
        mouse(QEvent::MouseButtonPress, row);
        mouse(QEvent::MouseButtonRelease, row);
    };
    // A click on the button selects its row and fires the command, and the list keeps focus.
    click(3); // selects the row too
    EXPECT_EQ(clicks, (std::map<int, int>{{3, 1}}));
    EXPECT_EQ(list->GetSel(), 3);
    EXPECT_TRUE(list->IsFocused()) << "the list keeps the focus from the row's button";
    click(3); // the selected row: held for a drag, then clicked on the release
    EXPECT_EQ(clicks, (std::map<int, int>{{3, 2}}));

    // A hold past kDragDelayMs plus a move into the lower half starts a drag. The release then
    // moves the rows to 4 and fires no button command.
    mouse(QEvent::MouseButtonPress, 3);
    clock.Advance(SMCListViewEx::kDragDelayMs + 1);
    SendMouse(host->Widget(), QEvent::MouseMove, Row(3, true) + QPoint(380, 0));
    EXPECT_TRUE(list->IsDragging());
    mouse(QEvent::MouseButtonRelease, 3);
    EXPECT_EQ(adapter->moves, std::vector<int>{4});
    EXPECT_EQ(clicks, (std::map<int, int>{{3, 2}})) << "a drag is no click";

    // Leaving row 1 while pressed ends the press, so coming back and releasing does not click. The
    // press had already selected row 1.
    mouse(QEvent::MouseButtonPress, 1);
    mouse(QEvent::MouseMove, 2);
    mouse(QEvent::MouseMove, 1); // back: the press ended when the row was left
    mouse(QEvent::MouseButtonRelease, 1);
    EXPECT_EQ(clicks, (std::map<int, int>{{3, 2}}));
    EXPECT_EQ(list->GetSel(), 1);

    std::vector<std::pair<int, int>> changed;
    list->SubscribeEvent(EVT_LV_SELCHANGED, [&](EventArgs* e) {
        auto* evt = static_cast<EventLVSelChanged*>(e);
        changed.emplace_back(evt->iOldSel, evt->iNewSel);
        return true;
    });
    // A click below the rows clears the selection to -1 in both list and adapter, firing one
    // changed event (1, -1).
    SendMouse(host->Widget(), QEvent::MouseButtonPress, QPoint(50, 250)); // below the rows
    SendMouse(host->Widget(), QEvent::MouseButtonRelease, QPoint(50, 250));
    EXPECT_EQ(list->GetSel(), -1);
    EXPECT_EQ(adapter->current, -1);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, -1}}));
}

// The list's tag in a window whose paints record the scroll position shown.
class PaintedList : public SMCListViewEx {
    SKIT_CLASS(PaintedList, SMCListViewEx, L"paintedlist")
public:
    std::vector<int> painted;

protected:
    // Records the scroll position each paint shows before drawing as usual.
    void OnPaintOver(QPainter& p) override {
        painted.push_back(GetScrollPos());
        SMCListViewEx::OnPaintOver(p);
    }
};

TEST_F(ListViewTest, ScrollsInsideAnIntervalArePaintedTogetherAtItsEnd) {
    TestApp()->RegisterWindowClass<PaintedList>();
    AddTestLayout(L"painted", "", ListMarkup("paintedlist"), "width=\"500\" height=\"300\"");
    ListWindow wnd(L"painted", 30);
    ASSERT_TRUE(wnd.list);
    auto* view = static_cast<PaintedList*>(wnd.list);
    wnd.host.ShowWindow(true);
    ASSERT_TRUE(SpinUntil([&] { return wnd.host.Widget()->windowHandle()->isExposed(); }));
    // The window's first paints are flushed here so `painted` afterwards holds only paints caused
    // by the test.
    QApplication::processEvents(); // the first paints; from here on only the list's own
    view->painted.clear();

    // A first scroll paints at once. Later changes within kScrollUpdateMs wait and are painted
    // together: after 10 + 10 + (kScrollUpdateMs - 21) nothing has painted; one more unit paints
    // the last position, 40 + one 20-px line = 60.
    view->SetScrollPos(20);
    EXPECT_EQ(view->painted, std::vector<int>{20}) << "the first scroll paints at once";
    clock.Advance(10);
    view->SetScrollPos(40);
    clock.Advance(10);
    view->ScrollLines(1);
    clock.Advance(SMCListViewEx::kScrollUpdateMs - 21);
    EXPECT_EQ(view->painted, std::vector<int>{20});
    clock.Advance(1);
    EXPECT_EQ(view->painted, (std::vector<int>{20, 60})) << "the last position, once";
    clock.Advance(200);
    EXPECT_EQ(view->painted, (std::vector<int>{20, 60}));
    // Long after the last batched paint, a change paints at once again.
    view->OnKeyDown(Qt::Key_Home, QString()); // long after: at once again
    EXPECT_EQ(view->painted, (std::vector<int>{20, 60, 0}));
}

// Rows of mixed heights far down a long list: offsets and hit tests agree with
// the plain sum of the heights above.
TEST(ListViewRows, MixedHeightsFarDownAreFoundWhereTheyAre) {
    // No fixture here, so the controls are registered directly.
    RegisterViewControls(*TestApp());
    AddTestLayout(L"flex", "",
                  "<mclistviewex name=\"list\" pos=\"0,0,-0,-0\" headerHeight=\"30\" "
                  "dividerSize=\"2\"><header2 name=\"head\"><items><item width=\"100\">A"
                  "</item></items></header2><template defHeight=\"20\"><text name=\"name\"/>"
                  "</template></mclistviewex>",
                  "width=\"300\" height=\"300\"");
    constexpr int kRows = 3000;
    ListWindow wnd(L"flex", kRows);
    ASSERT_TRUE(wnd.list);
    auto* view = wnd.list;
    // tops[i] is the sum of height + 2 (the divider) over the rows before i. Every row with i % 7
    // == 3 is 45, so tops[3] = 66 and tops[4] = 66 + 47 = 113.
    std::vector<int> tops{0};
    for (int i = 0; i < kRows; ++i) {
        const int height = i % 7 == 3 ? 45 : 20;
        if (height != 20)
            view->SetItemHeight(i, height);
        tops.push_back(tops.back() + height + 2);
    }
    // The view is 300 - 30 = 270 px, and the total includes the divider after the last row.
    EXPECT_EQ(view->GetMaxScrollPos(), tops.back() - 270);
    for (int row : {0, 3, 4, 1500, 2998, 2999}) {
        view->SetScrollPos(tops[std::size_t(row)]);
        // Rows near the end cannot reach the top because the position is clamped to the maximum,
        // so the top-index check only applies when the position was kept.
        if (view->GetScrollPos() == tops[std::size_t(row)]) { // not past the last page
            EXPECT_EQ(view->GetTopIndex(), row) << row;
        }
        const QRect rc = view->GetItemRect(row);
        EXPECT_EQ(rc.top(), 30 + tops[std::size_t(row)] - view->GetScrollPos()) << row;
        EXPECT_EQ(rc.height(), row % 7 == 3 ? 45 : 20) << row;
        // The first and last pixels of a row both hit it; the pixel just below falls in the 2-px
        // divider and hits no row.
        EXPECT_EQ(view->IndexAt(QPoint(50, rc.top())), row) << row;
        EXPECT_EQ(view->IndexAt(QPoint(50, rc.bottom())), row) << row;
        if (rc.bottom() + 1 < 300) {
            EXPECT_EQ(view->IndexAt(QPoint(50, rc.bottom() + 1)), -1) << "the gap below " << row;
        }
        ASSERT_TRUE(view->GetPanel(row)) << row;
        EXPECT_EQ(view->GetPanel(row)->GetWindowRect(), rc) << row;
    }
}

} // namespace
