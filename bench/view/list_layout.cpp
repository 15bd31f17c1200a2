// Layout and hit-test cost of the multi-column list against its row count: a
// list of 20 px rows with every seventh row 45 px high, its heights given row
// by row, then scrolled from top to bottom in 100 steps, each step laying the
// visible rows out and finding the row under 20 points.
//   list_layout [ROWS...]      (default: 1000 10000 100000)
// Runs offscreen unless a display platform is set.
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/SResProvider.h"
#include "view/SMCListViewEx.h"
#include "view/ViewControls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Steps 0 through 100 give 101 scroll positions, which is why the mean per step divides by kSteps
// + 1.
constexpr int kSteps = 100;
constexpr int kHitsPerStep = 20;
// Rows 3, 10, 17 and so on get 45 px instead of the template's 20 px default.
constexpr int kTallEvery = 7;
constexpr int kTallHeight = 45;
constexpr char kLayout[] =
    "<SOUI width=\"600\" height=\"400\"><root>"
    "<mclistviewex name=\"list\" pos=\"0,0,-0,-0\" headerHeight=\"30\" dividerSize=\"1\">"
    "<header2 name=\"head\" matchParent=\"1\"><items><item width=\"100\">A</item>"
    "<item width=\"200\">B</item></items></header2>"
    "<template defHeight=\"20\"><text name=\"c0\"/><text name=\"c1\"/></template>"
    "</mclistviewex></root></SOUI>";

// Gives only a row count and fills only column c0 with the row index, so the timings are mostly
// layout and not text.
class CRowsAdapter : public IMcAdapter {
public:
    explicit CRowsAdapter(int rows) : m_rows(rows) {}
    int GetCount() const override { return m_rows; }
    void GetView(int index, SWindow* panel, pugi::xml_node) override {
        panel->FindChildByName(L"c0")->SetWindowText(std::to_wstring(index));
    }
    SStringW GetColumnName(int column) const override { return L"c" + std::to_wstring(column); }

private:
    int m_rows;
};

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Each row count gets a new window, so no count starts with heights or a scroll left by the one
// before.
void Measure(int rows) {
    SHostWnd window(L"LAYOUT:list");
    if (window.Create() == 0) {
        std::printf("%d rows: the window could not be made\n", rows);
        return;
    }
    auto* list = window.FindChildByName2<SMCListViewEx>(L"list");
    list->SetAdapter(std::make_shared<CRowsAdapter>(rows));
    // Laid out before any height is set, so the heights figure covers only the SetItemHeight
    // calls.
    window.UpdateLayout();
    const double heights = Ms([&] {
        // Starting at 3 with a stride of 7, a 1000-row list makes 143 calls, for rows 3 through
        // 997.
        for (int i = 3; i < rows; i += kTallEvery)
            list->SetItemHeight(i, kTallHeight);
    });
    int found = 0;
    // Taken once, before scrolling, so the 20 probe points are the same at every step.
    const QRect view = list->GetRowsRect();
    const double scroll = Ms([&] {
        for (int step = 0; step <= kSteps; ++step) {
            // The product is taken in 64 bits before dividing: at step 25 of a maximum of 8000 the
            // position is 8000 * 25 / 100 = 2000.
            list->SetScrollPos(int(std::int64_t(list->GetMaxScrollPos()) * step / kSteps));
            for (int hit = 0; hit < kHitsPerStep; ++hit)
                found +=
                    list->IndexAt(QPoint(view.center().x(),
                                         view.top() + view.height() * hit / kHitsPerStep)) >= 0;
        }
    });
    // The last column can reach 101 * 20 = 2020 when every probe lands on a row.
    std::printf("%9d %14.2f %16.3f %12d\n", rows, heights, scroll / (kSteps + 1), found);
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen is only a default: a QT_QPA_PLATFORM already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1000, 10000, 100000};
    SApplication app(argc, argv);
    SResProviderMemory resources;
    // Registered as LAYOUT:list, the name each window in Measure is built from.
    resources.Add(L"LAYOUT", L"list", QByteArray(kLayout));
    app.AddResProvider(&resources);
    RegisterViewControls(app);
    std::printf("%9s %14s %16s %12s\n", "rows", "heights ms", "scroll step ms", "rows hit");
    for (int rows : counts)
        Measure(rows);
    return 0;
}
