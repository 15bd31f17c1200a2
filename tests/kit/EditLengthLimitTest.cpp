// An edit's maximum length limits what the user types, never what code
// writes: a longer written text is held whole, through a rescale too, and
// typing never lengthens a text past the limit, while Enter and Tab act as
// they do on any field.
#include "KitTestApp.h"
#include "foundation/TextConvert.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QApplication>
#include <QLineEdit>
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

    SHostWnd host{L"LAYOUT:lengthlimit"};
    SEdit* field = nullptr;
    int notified = 0;
};

TEST_F(EditLengthLimitTest, TypingStopsAtTheLimitWhileWrittenTextsStayWhole) {
    struct Case {
        const char* name;
        const wchar_t* written;
        int from, to;     // selected before typing, the caret at to
        const char* keys; // typed one by one; '\b' Backspace, '\r' Enter, '\t' Tab
        const wchar_t* shown;
        int notified; // change events: one for each key that changed the text
    };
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
        SCOPED_TRACE(c.name);
        field->SetWindowText(c.written);
        field->SetFocus();
        ASSERT_TRUE(SpinUntil([&] { return field->LineEdit()->hasFocus(); }));
        field->SetSel(c.from, c.to);
        notified = 0;
        for (const char* k = c.keys; *k; ++k) {
            const int key = *k == '\b'   ? int(Qt::Key_Backspace)
                            : *k == '\r' ? int(Qt::Key_Return)
                            : *k == '\t' ? int(Qt::Key_Tab)
                                         : Qt::Key_0 + (*k - '0');
            Press(key, Qt::NoModifier, *k == '\b' || *k == '\r' ? QString() : QString(*k));
        }
        EXPECT_EQ(WideToUtf8(field->GetWindowText()), WideToUtf8(c.shown));
        EXPECT_EQ(notified, c.notified);
        if (std::string(c.keys).find('\t') != std::string::npos)
            EXPECT_EQ(QApplication::focusWidget(),
                      host.FindChildByName2<SEdit>(L"next")->LineEdit())
                << "Tab goes on to the next field";
    }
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
