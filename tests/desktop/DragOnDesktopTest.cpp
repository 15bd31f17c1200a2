// The real editor on a desktop with a window manager, while Qt still holds a
// place for the main window the window manager never had it at (as after the
// manager framed it): a caption drag moves the window by exactly the pointer's
// movement, the first time as every later time, and the open dialog opens over
// the window. A button let go before the window manager took the drag leaves
// the window where it was, and so does a press whose release never came when
// the pointer moves on without a button; a double click on the caption still
// maximises.
#include "desktop/EditorOnDesktop.h"

#include <cstdlib>
#include <functional>

namespace {
// "x,y wxh", readable in a failure's message.
std::string Place(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

std::vector<std::string> MoveTo(QPoint at) {
    return {"mousemove", std::to_string(at.x()), std::to_string(at.y())};
}

std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// _NET_WM_MOVERESIZE's actions.
constexpr uint32_t kMove = 8, kCancelMove = 11;

// The move requests clients send the window manager, as a second listener on
// the root window sees them.
class MoveRequests {
public:
    struct Request {
        uint32_t action;
        QPoint pressedAt; // on the screen; a cancel's is 0,0
    };

    explicit MoveRequests(const std::string& display)
        : m_conn(xcb_connect(display.c_str(), nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_MOVERESIZE";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, uint16_t(sizeof name - 1), name), nullptr);
        m_moveResize = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        xcb_flush(m_conn);
    }
    ~MoveRequests() { xcb_disconnect(m_conn); }
    MoveRequests(const MoveRequests&) = delete;
    MoveRequests& operator=(const MoveRequests&) = delete;

    // Waits until a request about the window matches; every request about it
    // seen meanwhile is kept in Seen().
    bool WaitFor(xcb_window_t window, const std::function<bool(const Request&)>& match,
                 int seconds = 30) {
        return XDesktop::WaitFor(
            [&] {
                bool matched = false;
                while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                        message->type == m_moveResize && message->window == window) {
                        const uint32_t* data = message->data.data32;
                        m_seen.push_back({data[2], QPoint(int(data[0]), int(data[1]))});
                        matched = matched || match(m_seen.back());
                    }
                    std::free(event);
                }
                return matched;
            },
            seconds);
    }
    bool WaitFor(xcb_window_t window, uint32_t action) {
        return WaitFor(window, [action](const Request& r) { return r.action == action; });
    }
    const std::vector<Request>& Seen() const { return m_seen; }

private:
    xcb_connection_t* m_conn;
    xcb_atom_t m_moveResize = XCB_ATOM_NONE;
    std::vector<Request> m_seen;
};

// A window manager without mouse bindings: it holds no press up, so a press
// reaches the editor while the manager is stopped.
constexpr char kNoMouseBindings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <mouse/>
</openbox_config>
)";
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

class SlowWindowManager : public EditorOnDesktop {
protected:
    SlowWindowManager() { m_managerConfig = kNoMouseBindings; }
};

TEST_F(SlowWindowManager, AReleaseBeforeTheManagerTakesTheDragLeavesTheWindowWhereItWas) {
    MoveRequests requests(m_desk.Display());
    const QPoint press = Caption(kTitleX);
    // The manager takes the drag only after the button is let go.
    m_desk.PauseWindowManager();
    const bool pressed = m_desk.Xdotool(
        Then(Then(MoveTo(press), {"mousedown", "1"}), MoveTo(press + QPoint(20, 0))));
    const bool handedOn = pressed && requests.WaitFor(m_main, kMove);
    const bool released = m_desk.Xdotool({"mouseup", "1"});
    const bool takenBack = handedOn && released && requests.WaitFor(m_main, kCancelMove);
    m_desk.ResumeWindowManager();
    ASSERT_TRUE(handedOn) << "the caption drag was not handed to the window manager";
    EXPECT_TRUE(takenBack) << "the release did not take the drag back";
    ASSERT_TRUE(m_desk.SyncWithWindowManager());
    for (const QPoint by : {QPoint(150, 80), QPoint(160, 90)})
        ASSERT_TRUE(m_desk.Xdotool(MoveTo(press + by)));
    ASSERT_TRUE(m_desk.SyncWithWindowManager());
    EXPECT_EQ(Place(m_desk.Rect(m_main)), Place(m_rect)) << "the window follows the pointer";
}

// A press the editor saw whose release it never sees (sent to its window
// alone, no button is down), then the pointer moving on with no button held:
// no move is handed to the window manager and the window stays. A real drag
// after it shows the editor had handled those motions.
TEST_F(SlowWindowManager, AMotionWithoutAButtonAfterALostReleaseHandsNoMoveOn) {
    MoveRequests requests(m_desk.Display());
    const QPoint lost = Caption(kTitleX), drag = Caption(kTitleX + 200);
    m_desk.PauseWindowManager();
    const bool pressed =
        m_desk.Xdotool(Then(MoveTo(lost), {"mousedown", "--window", std::to_string(m_main), "1"}));
    const bool hovered =
        pressed && m_desk.Xdotool(Then(MoveTo(lost + QPoint(20, 0)), MoveTo(lost + QPoint(40, 5))));
    const bool dragged = hovered && m_desk.Xdotool(Then(Then(MoveTo(drag), {"mousedown", "1"}),
                                                        MoveTo(drag + QPoint(20, 0))));
    const bool handedOn = dragged && requests.WaitFor(m_main, [&](const auto& r) {
        return r.action == kMove && r.pressedAt == drag;
    });
    const bool released = m_desk.Xdotool({"mouseup", "1"});
    m_desk.ResumeWindowManager();
    ASSERT_TRUE(pressed && hovered && released);
    ASSERT_TRUE(handedOn) << "the real drag was not handed to the window manager";
    for (const auto& request : requests.Seen())
        EXPECT_FALSE(request.pressedAt == lost)
            << "a move handed on from the lost press, action " << request.action;
    ASSERT_TRUE(m_desk.SyncWithWindowManager());
    ASSERT_TRUE(m_desk.Xdotool(MoveTo(drag + QPoint(150, 80))));
    ASSERT_TRUE(m_desk.SyncWithWindowManager());
    EXPECT_EQ(Place(m_desk.Rect(m_main)), Place(m_rect)) << "the window follows the pointer";
}

TEST_F(EditorOnDesktop, ADoubleClickOnTheCaptionMaximisesTheWindowAndAnotherRestoresIt) {
    const auto maximised = [&] {
        return m_desk.HasAtom(m_main, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT");
    };
    const auto doubleClick = [&] {
        const QRect now = m_desk.Rect(m_main);
        const QPoint at{now.left() + kTitleX, now.top() + kCaptionY};
        return m_desk.Xdotool(Then(MoveTo(at), {"click", "--repeat", "2", "--delay", "80", "1"}));
    };
    ASSERT_TRUE(doubleClick());
    EXPECT_TRUE(XDesktop::WaitFor(maximised)) << "the double click did not maximise the window";
    ASSERT_TRUE(doubleClick());
    EXPECT_TRUE(XDesktop::WaitFor([&] { return !maximised(); })) << "nor restore it";
    EXPECT_TRUE(XDesktop::WaitFor([&] { return m_desk.Rect(m_main) == m_rect; }))
        << Place(m_desk.Rect(m_main)) << " after restoring " << Place(m_rect);
}
