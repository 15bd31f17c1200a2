#include "KitTestApp.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pixels in the rectangle darker than the box's light background and border.
int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 170;
    return dark;
}

// A laid-out host window of a test layout; null when it cannot be made.
std::unique_ptr<SHostWnd> LaidOutHost(const SStringW& name, const std::string& rootAttrs,
                                      const std::string& body) {
    TestApp();
    AddTestLayout(name, rootAttrs, body);
    auto host = std::make_unique<SHostWnd>(L"LAYOUT:" + name);
    if (!host->Create())
        return nullptr;
    host->UpdateLayout();
    return host;
}

// With nothing chosen the box still shows a drop-down arrow at its right, so a
// person sees a list and not an empty text field.
TEST(ComboBox, AnEmptySelectionStillShowsTheDropDownArrow) {
    const auto host =
        LaidOutHost(L"combo_look", "layout=\"vbox\"",
                    "<combobox name=\"cb\" size=\"160,30\"><items><item text=\"MP3\"/>"
                    "<item text=\"WAV\"/></items></combobox>");
    ASSERT_TRUE(host);
    auto* combo = host->FindChildByName2<SComboBox>(L"cb");
    ASSERT_TRUE(combo && combo->ComboBox());
    ASSERT_EQ(combo->GetCurSel(), -1);
    const QImage empty = combo->ComboBox()->grab().toImage();
    ASSERT_EQ(empty.size(), QSize(160, 30));
    const QRect arrow(160 - 24, 4, 24, 22);
    const QRect text(4, 4, 160 - 24 - 8, 22);
    EXPECT_GT(DarkPixels(empty, arrow), 4) << "the arrow";
    EXPECT_EQ(DarkPixels(empty, text), 0) << "no text is chosen";

    combo->SetCurSel(1);
    const QImage chosen = combo->ComboBox()->grab().toImage();
    EXPECT_GT(DarkPixels(chosen, text), 4) << "the chosen item";
    EXPECT_GT(DarkPixels(chosen, arrow), 4);
}

// A box laid out narrower than its widest entry grows to show it whole; a
// wider one keeps its width.
TEST(ComboBox, IsNeverNarrowerThanItsWidestEntry) {
    const auto host =
        LaidOutHost(L"combo_widths", "layout=\"hbox\"",
                    "<combobox name=\"narrow\" size=\"60,30\"><items><item text=\"45\"/>"
                    "<item text=\"Not Available\"/></items></combobox>"
                    "<combobox name=\"wide\" size=\"300,30\"><items><item text=\"45\"/>"
                    "</items></combobox>");
    ASSERT_TRUE(host);
    auto* narrow = host->FindChildByName2<SComboBox>(L"narrow");
    ASSERT_TRUE(narrow && narrow->ComboBox());
    const QRect box = narrow->GetWindowRect();
    EXPECT_EQ(box.height(), 30);
    EXPECT_GE(box.width(), narrow->ComboBox()->sizeHint().width());
    const int text = QFontMetrics(narrow->ComboBox()->font()).horizontalAdvance("Not Available");
    EXPECT_GT(box.width(), text);
    EXPECT_EQ(narrow->ComboBox()->geometry(), box);
    EXPECT_EQ(host->FindChildByName(L"wide")->GetWindowRect().width(), 300);
}

} // namespace
