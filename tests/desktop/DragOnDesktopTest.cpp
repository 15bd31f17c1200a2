// The real editor on a desktop with a window manager, while Qt still holds a
// place for the main window the window manager never had it at (as after the
// manager framed it): a caption drag moves the window by exactly the pointer's
// movement, the first time as every later time, and the open dialog opens over
// the window.
#include "desktop/EditorOnDesktop.h"

namespace {
// "x,y wxh", readable in a failure's message.
std::string Place(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

std::vector<std::string> MoveTo(QPoint at) {
    return {"mousemove", std::to_string(at.x()), std::to_string(at.y())};
}
} // namespace

class StalePlaceOnDesktop : public EditorOnDesktop {
protected:
    void SetUp() override {
        EditorOnDesktop::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            ReportCornerPlace();
    }

    // Tells the editor, as a window manager would, that its window sits at the
    // screen's corner, where it never was.
    void ReportCornerPlace() {
        xcb_connection_t* conn = xcb_connect(m_desk.Display().c_str(), nullptr);
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = m_main;
        notice.window = m_main;
        notice.width = uint16_t(m_rect.width());
        notice.height = uint16_t(m_rect.height());
        xcb_send_event(conn, 0, m_main, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&notice));
        xcb_flush(conn);
        xcb_disconnect(conn);
    }

    // Presses at `from`, moves the pointer by `by` and lets go; the window's
    // place once the drag is over, empty when the window never moved.
    QRect DragCaption(QPoint from, QPoint by) {
        const QRect before = m_desk.Rect(m_main);
        const QPoint to = from + by;
        std::vector<std::string> press = MoveTo(from);
        press.insert(press.end(), {"mousedown", "1"});
        if (!m_desk.Xdotool(press))
            return {};
        // Whoever moves the window (the editor or the window manager it hands
        // the drag to) may start after the first motions: the pointer goes on
        // stirring at the end point until the window follows.
        bool nudge = false;
        const bool moved = XDesktop::WaitFor([&] {
            nudge = !nudge;
            return m_desk.Xdotool(MoveTo(to + QPoint(nudge ? 1 : 0, 0))) &&
                   m_desk.Rect(m_main).topLeft() != before.topLeft();
        });
        std::vector<std::string> release = MoveTo(to);
        release.insert(release.end(), {"mouseup", "1"});
        if (!m_desk.Xdotool(release) || !moved || !m_desk.SyncWithWindowManager())
            return {};
        const QRect expected = before.translated(by);
        XDesktop::WaitFor([&] { return m_desk.Rect(m_main) == expected; }, 5);
        return m_desk.Rect(m_main);
    }
};

TEST_F(StalePlaceOnDesktop, EveryCaptionDragMovesTheWindowByThePointersMovement) {
    const QPoint by(100, 40);
    const QRect first = m_rect;
    EXPECT_EQ(Place(DragCaption(Caption(kTitleX + 300), by)), Place(first.translated(by)))
        << "the first drag";
    m_rect = m_desk.Rect(m_main);
    const QRect second = m_rect;
    EXPECT_EQ(Place(DragCaption(Caption(kTitleX), -by)), Place(second.translated(-by)))
        << "a later drag";
}

TEST_F(StalePlaceOnDesktop, TheFirstOpenDialogOpensOverTheMainWindow) {
    ASSERT_TRUE(Click(AddFilesButton()));
    xcb_window_t dialog = 0;
    ASSERT_TRUE(XDesktop::WaitFor([&] { return (dialog = m_desk.ClientNamed("Open")); }))
        << "no open dialog from Add Files";
    // Inside the main window, about its middle (the window manager's frame and
    // the dialog's own sizing shift it a little), not where a window at the
    // screen's corner would have its middle.
    const QRect opened = m_desk.Rect(dialog);
    EXPECT_TRUE(m_rect.contains(opened)) << Place(opened) << " over " << Place(m_rect);
    EXPECT_LE((opened.center() - m_rect.center()).manhattanLength(), 80);
    ASSERT_TRUE(m_desk.Xdotool({"key", "Escape"}));
    EXPECT_TRUE(XDesktop::WaitFor([&] { return !m_desk.ClientNamed("Open"); }));
}
