/*
 * Tests the kit's host window and popup menu under Qt. The first test checks that accelerators
 * written in layout XML turn key presses into button command events. The second checks that system
 * commands change the window state and reach the message map as WM_SIZE kinds. The third checks
 * that a menu loaded from resources is translated through the kit's translator and sends the
 * chosen item's id to its owner as WM_COMMAND. RecordingHost logs messages on their way into
 * SHostWnd, and MenuLanguage swaps the translator's language for one scope.
 */
#include "KitTestApp.h"
#include "kit/SHostWnd.h"
#include "kit/SMenuEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {
// Records the WM_SIZE and WM_COMMAND messages that reach its map.
class RecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // Each message is logged first and then always handed to SHostWnd, so the base window behaves
    // exactly as it would without the recording.
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == WM_SIZE)
            sizeKinds.push_back(int(wParam));
        if (msg == WM_COMMAND)
            commands.push_back(int(wParam));
        return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
    }
    std::vector<int> sizeKinds;
    std::vector<int> commands;
};

// Sends only a key press, with no release, and delivers it synchronously. The text argument
// carries the character for keys such as space.
void Press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The accelerators are written as "right" and "Left", and the first test expects both to
        // fire, so their case does not matter. The two 0,0 buttons show that a button of zero size
        // still takes its accelerator.
        AddTestLayout(L"wndstate", "layout=\"vbox\"",
                      "<button name=\"play\" size=\"60,20\" accel=\"space\"/>"
                      "<button name=\"fwd\" size=\"0,0\" accel=\"right\"/>"
                      "<button name=\"back\" size=\"0,0\" accel=\"Left\"/>",
                      "width=\"300\" height=\"200\" resizable=\"1\"");
        // Create returns a nonzero handle on success. It has to come after AddTestLayout, because
        // the host was constructed earlier with the layout's name only.
        ASSERT_NE(host.Create(), 0u);
        // Each button appends its nameFrom when its command fires, so clicked holds the buttons in
        // firing order. Returning true marks the event as handled.
        for (const wchar_t* name : {L"play", L"fwd", L"back"})
            host.FindChildByName(name)->SubscribeEvent(EVT_CMD, [this](EventArgs* e) {
                clicked.push_back(e->nameFrom);
                return true;
            });
    }
    RecordingHost host{L"LAYOUT:wndstate"};
    std::vector<SStringW> clicked;
};
} // namespace

TEST_F(WindowStateTest, SpaceAndArrowKeysFireTheirAccelerators) {
    Press(host.Widget(), Qt::Key_Space, " ");
    Press(host.Widget(), Qt::Key_Right);
    Press(host.Widget(), Qt::Key_Left);
    // Up has no accelerator, so clicked must still hold exactly three names.
    Press(host.Widget(), Qt::Key_Up); // no accelerator
    EXPECT_EQ(clicked, (std::vector<SStringW>{L"play", L"fwd", L"back"}));
}

TEST_F(WindowStateTest, SystemCommandsChangeTheStateAndReachTheMapAsSizeKinds) {
    host.ShowWindow(true);
    // The window is shown first, and the sizes that showing produces are cleared. What remains
    // comes only from the three system commands.
    host.sizeKinds.clear();
    host.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    // The state changes without blocking, so each step waits with SpinUntil before sending the
    // next command.
    ASSERT_TRUE(SpinUntil([&] { return host.Widget()->isMaximized(); }));
    host.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    ASSERT_TRUE(SpinUntil([&] { return !host.Widget()->isMaximized(); }));
    host.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    ASSERT_TRUE(SpinUntil([&] { return host.Widget()->isMinimized(); }));
    auto has = [&](WPARAM kind) {
        return std::count(host.sizeKinds.begin(), host.sizeKinds.end(), int(kind)) > 0;
    };
    EXPECT_TRUE(has(SIZE_MAXIMIZED));
    EXPECT_TRUE(has(SIZE_RESTORED));
    EXPECT_TRUE(has(SIZE_MINIMIZED));
    // Beyond each kind appearing at least once, the last size kind must match the last command,
    // which was minimize.
    EXPECT_EQ(host.sizeKinds.back(), int(SIZE_MINIMIZED));
}

// Makes a language with one translation in the menu's context the current one
// of the kit's translator, and puts the translator back as it was.
class MenuLanguage {
public:
    // The translation lives in context menu_ctx, the same name the menu gives as trCtx. Only items
    // in that context are translated.
    MenuLanguage() {
        pugi::xml_document doc;
        doc.load_string("<language name=\"menu_test_lang\"><context name=\"menu_ctx\">"
                        "<message><source>Check for Updates</source>"
                        "<translation>Nach Updates suchen</translation></message>"
                        "</context></language>");
        auto lang = TestApp()->Translator().CreateLanguage();
        EXPECT_TRUE(lang->Load(doc.child("language")));
        TestApp()->Translator().InstallLanguage(lang);
        TestApp()->Translator().SetLanguage(L"menu_test_lang");
    }

private:
    // Members are initialized before the constructor body runs, so the translator is saved before
    // the language changes. It is put back when the object is destroyed.
    ScopedRestore<STranslator> m_restore{TestApp()->Translator()};
};

TEST(KitMenu, LoadsTranslatedItemsAndSendsTheChoiceToItsOwner) {
    TestResources().Add(L"LAYOUTGLOBAL", L"menu_test",
                        "<menu font=\"size:14\" minWidth=\"140\" textOffset=\"5\" "
                        "trCtx=\"menu_ctx\">"
                        "<item id=\"1\">Software Guide</item><sep/>"
                        "<item id=\"4\">Check for Updates</item></menu>");
    MenuLanguage language;
    SMenuEx menu;
    // A resource name that does not exist makes LoadMenu return false.
    EXPECT_FALSE(menu.LoadMenu(L"LAYOUTGLOBAL:no_such_menu"));
    ASSERT_TRUE(menu.LoadMenu(L"LAYOUTGLOBAL:menu_test"));
    // The separator counts as an item with id 0, which gives three items in all.
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[0].text, L"Software Guide") << "no translation: the source text";
    EXPECT_EQ(menu.Items()[1].id, 0);
    EXPECT_EQ(menu.Items()[2].id, 4);
    EXPECT_EQ(menu.Items()[2].text, L"Nach Updates suchen");

    AddTestLayout(L"menuowner", "", "");
    RecordingHost owner{L"LAYOUT:menuowner"};
    ASSERT_NE(owner.Create(), 0u);
    // Chooses the last item once the menu is up.
    QTimer::singleShot(0, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            EXPECT_EQ(popup->actions().back()->text().toStdString(), "Nach Updates suchen");
            popup->setActiveAction(popup->actions().back());
            Press(popup, Qt::Key_Return);
        }
    });
    // The return value is the chosen id, 4, and the same id reaches the owner's map as the
    // WM_COMMAND wParam.
    EXPECT_EQ(menu.TrackPopupMenu(10, 10, owner.GetHwnd()), 4);
    EXPECT_EQ(owner.commands, std::vector<int>{4});
    // Dismissed: nothing is sent.
    QTimer::singleShot(0, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            popup->close();
    });
    EXPECT_EQ(menu.TrackPopupMenu(10, 10, owner.GetHwnd()), 0);
    EXPECT_EQ(owner.commands.size(), 1u);
}
