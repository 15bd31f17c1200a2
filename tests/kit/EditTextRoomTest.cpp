// A field too narrow for its text: the room it reports is the line edit's
// own, to the pixel, and the text's start shows whenever the field is not
// being typed in.
#include "KitTestApp.h"
#include "kit/MeasureText.h"
#include "kit/SControls.h"
#include "kit/SHostWnd.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
constexpr wchar_t kNumber[] = L"500.000";

class EditTextRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddTestLayout(L"textroom", "layout=\"vbox\"",
                      "<edit name=\"field\" size=\"68,34\" inset=\"4,0,4,0\" font=\"size:14\"/>"
                      "<edit name=\"other\" size=\"100,34\"/>");
        ASSERT_NE(host.Create(), 0u);
        host.UpdateLayout();
        host.ShowWindow(true);
        host.BringToFront();
        field = host.FindChildByName2<SEdit>(L"field");
        ASSERT_NE(field->LineEdit(), nullptr);
        field->SetWindowText(L"5");
        m_unscrolled = StartX();
    }
    // Widens or narrows the field so its room is the given pixels.
    void GiveRoom(int room) {
        const QRect r = field->GetWindowRect();
        field->Move(QRect(r.topLeft(), QSize(r.width() + room - field->TextRoom(), r.height())));
        ASSERT_EQ(field->TextRoom(), room);
    }
    int StartX() { return TextStartX(field->LineEdit()); }
    // The first character is where it is with nothing scrolled.
    bool StartShows() { return StartX() == m_unscrolled; }
    int NumberWidth() const { return MeasureText(kNumber, false, field).width(); }

    SHostWnd host{L"LAYOUT:textroom"};
    SEdit* field = nullptr;
    int m_unscrolled = 0;
};

TEST_F(EditTextRoomTest, ATextAsWideAsTheRoomShowsWholeAndOnePixelMoreScrolls) {
    const int width = NumberWidth();
    // Typed, the caret at the end: a scroll would hide the first digit.
    field->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return field->LineEdit()->hasFocus(); }));
    for (const int room : {width, width - 1}) {
        GiveRoom(room);
        field->SimulateUserInput(kNumber);
        EXPECT_EQ(StartShows(), room >= width) << "room " << room << " for " << width;
    }
}

TEST_F(EditTextRoomTest, ATooWideTextShowsItsStartUnlessItIsBeingTyped) {
    GiveRoom(NumberWidth() / 2);
    field->SetWindowText(kNumber);
    EXPECT_TRUE(StartShows()) << "written while another field has the focus";
    field->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return field->LineEdit()->hasFocus(); }));
    field->SimulateUserInput(kNumber);
    EXPECT_FALSE(StartShows()) << "the caret at the end of what is typed shows";
    host.FindChildByName(L"other")->SetFocus();
    ASSERT_TRUE(SpinUntil([&] { return !field->LineEdit()->hasFocus(); }));
    EXPECT_TRUE(StartShows()) << "once the field lost the focus";
}
} // namespace
