#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// Pixels in the rectangle darker than the box's light background and border.
int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 170;
    return dark;
}

// A laid-out host window of a test layout, a dialog's when asked; null when it
// cannot be made.
std::unique_ptr<SHostWnd> LaidOutHost(const SStringW& name, const std::string& rootAttrs,
                                      const std::string& body, bool dialog = false) {
    TestApp();
    AddTestLayout(name, rootAttrs, body);
    auto host = std::make_unique<SHostWnd>(L"LAYOUT:" + name);
    host->SetDialogKeyboard(dialog);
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

// A list chosen from by keyboard keeps the focus once its drop-down closes,
// whether an entry was taken or the list was let go: Tab goes on to the next
// box, not back to the dialog's first control.
TEST(ComboBox, KeepsTheFocusAfterItsDropDownCloses) {
    const auto host = LaidOutHost(L"combo_tabs", "layout=\"vbox\"",
                                  "<button name=\"ok\" size=\"80,24\">OK</button>"
                                  "<combobox name=\"from\" size=\"160,30\"><items><item "
                                  "text=\"33.3\"/><item text=\"45\"/></items></combobox>"
                                  "<combobox name=\"to\" size=\"160,30\"><items><item "
                                  "text=\"33.3\"/></items></combobox>",
                                  true);
    ASSERT_TRUE(host);
    host->ShowWindow(true);
    QApplication::setActiveWindow(host->Widget());
    if (!SpinUntil([&] { return host->Widget()->isActiveWindow(); }, 500))
        GTEST_SKIP() << "this platform activates no window";
    auto* from = host->FindChildByName2<SComboBox>(L"from");
    ASSERT_TRUE(from && from->ComboBox());
    const std::pair<int, const char*> keys[] = {{Qt::Key_Return, "Return"},
                                                {Qt::Key_Escape, "Escape"}};
    for (const auto& [key, name] : keys) {
        from->FocusForTyping(true);
        from->ComboBox()->showPopup();
        QAbstractItemView* list = from->ComboBox()->view();
        ASSERT_TRUE(SpinUntil([&] { return list->isVisible(); })) << "no drop-down";
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        ASSERT_TRUE(SpinUntil([&] { return !list->isVisible(); })) << "the drop-down stayed";
        EXPECT_EQ(host->GetFocus(), from) << "after " << name;
        EXPECT_EQ(QApplication::focusWidget(), from->ComboBox()) << "after " << name;
        ASSERT_TRUE(host->FocusNextTabStop(true));
        EXPECT_EQ(WideToUtf8(host->GetFocus()->GetName()), "to") << "after " << name;
    }
    QApplication::setActiveWindow(nullptr);
}

} // namespace
