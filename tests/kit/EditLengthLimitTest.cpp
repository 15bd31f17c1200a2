// An edit's maximum length limits what the user types, never what code
// writes: a longer written text is held whole, through a rescale too, and
// typing never lengthens a text past the limit, while Enter and Tab act as
// they do on any field. Typing keeps the field's undo history.
#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include "kit/STypingRule.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace {
class EditLengthLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"lengthlimit", "layout=\"vbox\"",
                      "<edit name=\"field\" size=\"100,30\" number=\"1\" maxBuf=\"2\" "
                      "wantChange=\"1\"/>"
                      "<edit name=\"next\" size=\"100,30\"/>");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        host.ShowWindow(true);
        host.BringToFront();
        field = host.FindChildByName2<SEdit>(L"field");
        ASSERT_TRUE(field && field->LineEdit());
        field->SubscribeEvent(EVT_RE_NOTIFY, [this](EventArgs*) {
            ++notified;
            return true;
        });
    }

    // Keys typed one by one: '\b' Backspace, '\r' Enter, '\t' Tab, '<' Left,
    // 'z' undo, 'y' redo, digits as themselves.
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            if (*k == 'z' || *k == 'y') {
                const QKeyCombination chord =
                    QKeySequence(*k == 'z' ? QKeySequence::Undo : QKeySequence::Redo)[0];
                Press(chord.key(), chord.keyboardModifiers());
                continue;
            }
            const int key = *k == '\b'   ? int(Qt::Key_Backspace)
                            : *k == '\r' ? int(Qt::Key_Return)
                            : *k == '\t' ? int(Qt::Key_Tab)
                            : *k == '<'  ? int(Qt::Key_Left)
                                         : Qt::Key_0 + (*k - '0');
            const bool printed = *k == '\t' || (*k >= '0' && *k <= '9');
            Press(key, Qt::NoModifier, printed ? QString(*k) : QString());
        }
    }
    // Written by code, focused, with [from, to) selected and the caret at to.
    void Write(const wchar_t* text, int from, int to) {
        field->SetWindowText(text);
        field->SetFocus();
        ASSERT_TRUE(SpinUntil([&] { return field->LineEdit()->hasFocus(); }));
        field->SetSel(from, to);
        notified = 0;
    }

    struct Case {
        const char* name;
        const wchar_t* written;
        int from, to;     // selected before typing, the caret at to
        const char* keys; // as Type takes them
        const wchar_t* shown;
        int notified; // change events: one for each key that changed the text
    };
    void Check(const Case& c) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Write(c.written, c.from, c.to));
        Type(c.keys);
        EXPECT_EQ(WideToUtf8(field->GetWindowText()), WideToUtf8(c.shown));
        EXPECT_EQ(notified, c.notified);
    }

    SHostWnd host{L"LAYOUT:lengthlimit"};
    SEdit* field = nullptr;
    int notified = 0;
};

TEST_F(EditLengthLimitTest, TypingStopsAtTheLimitWhileWrittenTextsStayWhole) {
    for (const Case& c : {
             Case{"a full field takes no more", L"12", 2, 2, "3", L"12", 0},
             Case{"an empty field takes two", L"", 0, 0, "123", L"12", 2},
             Case{"a longer written text is held", L"101", 3, 3, "\r\t", L"101", 0},
             Case{"and never lengthened", L"101", 3, 3, "7", L"101", 0},
             Case{"but edited in place", L"101", 2, 3, "5", L"105", 1},
             Case{"typed over, it is limited again", L"101", 0, 3, "567", L"56", 2},
             Case{"shortened, it is limited again", L"101", 3, 3, "\b7", L"10", 1},
             Case{"the caret stays while it shortens", L"12345", 2, 2, "\b\b", L"345", 2},
             Case{"a typed value then Enter and Tab", L"00", 0, 2, "4\r\t", L"4", 1},
         }) {
        Check(c);
        if (std::string(c.keys).find('\t') != std::string::npos) {
            EXPECT_EQ(QApplication::focusWidget(),
                      host.FindChildByName2<SEdit>(L"next")->LineEdit())
                << c.name << ": Tab goes on to the next field";
        }
    }
}

// The undone and redone changes notify as typed ones do.
TEST_F(EditLengthLimitTest, TypingInALongerWrittenTextKeepsItsUndo) {
    for (const Case& c : {
             Case{"a Backspace undone", L"101", 3, 3, "\bz", L"101", 2},
             Case{"and redone", L"101", 3, 3, "\bzy", L"10", 3},
             Case{"an edit in place undone", L"101", 2, 3, "5z", L"101", 2},
             Case{"a text typed over undone", L"101", 0, 3, "56z", L"101", 3},
             // The undo brings back a text longer than the limit typing then had.
             Case{"undone, typing is still limited", L"12345", 5, 5, "\b<\bz7", L"1234", 3},
             Case{"a digit typed into an empty field undone", L"", 0, 0, "4z", L"", 2},
         })
        Check(c);
}

// As the selection's time fields do: each change writes the field back, all
// of it selected.
TEST_F(EditLengthLimitTest, AFieldWrittenBackAsTypedKeepsItsUndo) {
    ASSERT_NO_FATAL_FAILURE(Write(L"101", 3, 3));
    Type("\b");
    field->SetWindowText(L"10");
    field->SetSel(0, 2);
    Type("z");
    EXPECT_EQ(WideToUtf8(field->GetWindowText()), "101");
}

TEST_F(EditLengthLimitTest, TheContextMenusUndoAndRedoActAsTheirKeys) {
    ASSERT_NO_FATAL_FAILURE(Write(L"12345", 5, 5));
    Type("\b<\b");
    QLineEdit* edit = field->LineEdit();
    STypingRule* rule = edit->findChild<STypingRule*>();
    ASSERT_NE(rule, nullptr);
    // A menu opened for each, as the field opens it.
    const auto choose = [&](const QString& words) {
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        rule->TakeMenu(*menu);
        for (QAction* action : menu->actions())
            if (action->text().startsWith(words))
                action->trigger();
    };
    for (const char* words : {"&Undo", "&Redo", "&Undo"})
        choose(words);
    EXPECT_EQ(WideToUtf8(field->GetWindowText()), "1234");
    Type("7");
    EXPECT_EQ(WideToUtf8(field->GetWindowText()), "1234") << "typing is still limited";
}

TEST_F(EditLengthLimitTest, AWrittenTextStaysWholeWhenTheFieldIsRescaledOrItsLimitSetAgain) {
    field->SetWindowText(L"12345");
    for (const int scale : {150, 100}) {
        host.SetScale(scale);
        EXPECT_EQ(WideToUtf8(field->GetWindowText()), "12345") << scale;
    }
    field->SetAttribute(L"maxBuf", L"3");
    EXPECT_EQ(WideToUtf8(field->GetWindowText()), "12345");
    field->SimulateUserInput(L"98765");
    EXPECT_EQ(WideToUtf8(field->GetWindowText()), "987") << "what is typed is still cut";
}
} // namespace
