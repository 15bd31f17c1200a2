#pragma once
// A host window: one Qt widget holding a windowless control tree built from an
// XML layout. It is a window-message target, so posts from any thread reach
// it on the UI thread.
#include "foundation/SString.h"
#include "kit/IToolTip.h"
#include "kit/KitDefs.h"
#include "kit/SDropDispatcher.h"
#include "kit/SKitClock.h"
#include "kit/SWindow.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "kit/SHostWidget.h"
class QWidget;

class SHostWnd : public IMessageTarget {
public:
    explicit SHostWnd(const SStringW& layoutName = SStringW());
    ~SHostWnd() override;
    SHostWnd(const SHostWnd&) = delete;
    SHostWnd& operator=(const SHostWnd&) = delete;

    // Makes the window from the layout; 0 when the layout does not load.
    // WM_CREATE and WM_INITDIALOG are sent before it returns.
    HWND Create(HWND owner = 0);
    // Sends WM_DESTROY; call it before a derived object goes, so its map sees it.
    void DestroyWindow();
    HWND GetHwnd() const { return m_hwnd; }
    HWND GetOwner() const { return m_owner; }
    // The window stays above its owner, and 0 releases it; the window keeps its
    // place and size. A window with an owner is a dialog to the window manager.
    void SetOwner(HWND owner);
    static SHostWnd* FromHwnd(HWND hwnd);
    // Every host window of this process that exists, by handle.
    static std::vector<HWND> HostWindows();
    QWidget* Widget() const;
    SWindow* GetRoot() const { return m_root.get(); }
    const SStringW& GetLayoutName() const { return m_layoutName; }
    SWindow* FindChildByName(const SStringW& name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    template <class T> T* FindChildByName2(const SStringW& name, int depth = -1) const {
        return m_root ? m_root->FindChildByName2<T>(name, depth) : nullptr;
    }

    // ---- window operations (screen coordinates)
    void ShowWindow(bool show);
    // Shows the window without taking the activation from the active one.
    void ShowNoActivate();
    // Paints the window now, not at the next pass of the event loop.
    void UpdateWindow();
    bool IsWindowVisible() const;
    bool IsIconic() const;
    void Minimize();
    void Restore();
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    // Centred on the owner or the screen; a window larger than the screen's
    // free area is fitted into it.
    void CenterWindow(HWND parent = 0);
    QRect GetWindowRect() const;
    // A rectangle larger than the screen's free area is shrunk to it and moved
    // onto it; a smaller one is taken as it is.
    void MoveWindow(const QRect& rc);
    void SetWindowTitle(const SStringW& title);
    SStringW GetWindowTitle() const;
    void SetOpacity(int alpha); // 0..255
    // A tool window has no entry in task bars and pagers.
    void SetToolWindow(bool tool);
    void SetTopmost(bool topmost);
    // A window that never takes the activation, also when clicked (a tip's
    // window type: above the others, without a frame or a task-bar entry).
    void SetNoActivate(bool noActivate);
    // Restored when minimised, shown and put above the other windows; Raise
    // leaves the activation where it is, BringToFront activates the window.
    void Raise();
    void BringToFront();
    // Puts Qt's idea of the window's place right where the server says
    // otherwise (Qt may keep the place a window had before its window manager
    // framed it): called before a place is worked out from the window's.
    void SyncPlaceWithServer();

    // ---- layout and scale
    int GetScale() const { return m_scale; }
    void SetScale(int scale);
    // The screen's DPI as a percentage of 96.
    int GetScreenDpiPercent() const;
    // Sends WM_DPICHANGED for the screen's DPI, with the current window rectangle
    // as the suggested one; called when the window moves to another screen.
    void OnScreenChanged(QScreen* screen);
    QSize GetMinSize(int scale) const;
    // The layout's width and height at a scale; sizes that fit the content are
    // negative.
    QSize LayoutSize(int scale) const;
    // The free area of the window's screen (less panels and task bars); empty
    // without a screen.
    QRect ScreenArea() const;
    // rc shrunk to the free area and moved onto it when it is larger than the
    // area; else rc.
    QRect FitOnScreen(QRect rc) const;
    void RequestRelayout();
    // A relayout was requested and has not run yet: controls still have their old rectangles.
    bool IsLayoutPending() const { return m_layoutDirty; }
    void Invalidate();
    // Lays the tree out now (and fits a content-sized window).
    void UpdateLayout();
    SStringW TranslateText(const SStringW& text) const;

    // ---- focus, events, messages, timers
    SWindow* GetFocus() const { return m_focus; }
    void SetFocus(SWindow* control);
    // A dialog: its buttons, check and option boxes and sliders are tab stops
    // that take the keys and show a focus mark, and a press elsewhere than on
    // a control leaves the focus where it is. Set before Create.
    void SetDialogKeyboard(bool on) { m_dialogKeyboard = on; }
    bool HasDialogKeyboard() const { return m_dialogKeyboard; }
    // The window itself takes the keyboard from an embedded field or list.
    void TakeKeysFromChildren();
    // The controls Tab visits, in layout order (layouts are written in reading
    // order): shown, enabled, and not covered by another control. A group of
    // option buttons is one stop: its chosen one, else its first. Lays out
    // what was shown or moved since the last layout first.
    std::vector<SWindow*> TabStops();
    // Tab (forward) or Shift+Tab: the next tab stop takes the keyboard with its
    // text selected, wrapping round. The one left loses the focus first, so it
    // tidies its text as on any focus loss, also when Tab comes back to it.
    // False when the window has no tab stop.
    bool FocusNextTabStop(bool forward);
    // The field a dialog opens with the keyboard in, by name; by default the
    // first field or list, else the default button (the one Enter presses),
    // else the first tab stop.
    void SetFirstField(const SStringW& name) { m_firstField = name; }
    // The first field takes the keyboard with its text selected; nothing when
    // the window has no tab stop.
    void FocusFirstField();
    // The host's event map; true when handled.
    virtual bool OnFireEvent(EventArgs& evt);
    virtual bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The message map first; WM_SYSCOMMAND that it leaves minimises, maximises
    // or restores the window, and WM_CLOSE that it leaves goes to OnClose.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool SetTimer(int id, int ms);
    void KillTimer(int id);
    bool SetControlTimer(SWindow* control, int id, int ms);
    void KillControlTimer(SWindow* control, int id);
    void OnControlDestroyed(SWindow* control);

    void SetToolTip(std::unique_ptr<IToolTip> tip);
    IToolTip* GetToolTip() const { return m_tip.get(); }
    std::unique_ptr<IToolTip> TakeToolTip() { return std::move(m_tip); }
    SDropDispatcher& DropDispatcher() { return m_drop; }
    // A left press on a caption, at pt in this window: the window moves with
    // the pointer once the pointer has gone a little way with the button held,
    // so a click or a double click never hands the pointer to anyone.
    void BeginDragMove(const QPoint& pt);
    // The button that began a drag is let go.
    void EndDragMove();
    void ToggleMaximize();

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void WakeUp() override;

protected:
    // Reads the host attributes and builds the control tree from "root".
    virtual bool InitFromXml(pugi::xml_node node);
    // WM_CLOSE that the message map left, sent, posted or from the window
    // manager (which asks only an enabled window).
    virtual void OnClose();

private:
    friend class SHostWidget;
    // Qt's own tool tip, the tip a window starts with.
    static std::unique_ptr<IToolTip> MakeDefaultToolTip(QWidget* widget);
    void OnPaint(QPainter& p);
    // The focused control's mark, over everything, while the window is active.
    void PaintFocusMark(QPainter& p);
    void OnMousePress(const QPoint& pt, bool right, bool dblClick = false);
    void RelayToTip(UINT msg, const QPoint& pt);
    // A press on a passive child of a caption goes to the caption.
    static SWindow* PressTarget(SWindow* hit);
    void OnMouseRelease(const QPoint& pt);
    // leftHeld: the motion's own report of the left button.
    void OnMouseMove(const QPoint& pt, const QPoint& global, bool leftHeld);
    void OnMouseLeave();
    void OnWheel(const QPoint& pt, int delta, UINT keys);
    bool OnKey(int key, Qt::KeyboardModifiers mods, const QString& text);
    void OnCloseRequest();
    // An opaque window in place of a see-through one: the root's shadow and the
    // padding that made room for it give way to a plain 1-px border, and the
    // window is smaller by that room.
    void DropShadowMargin(pugi::xml_node rootNode);
    // Width and height the dropped shadow room takes off the layout's sizes.
    QSize DroppedMargin(int scale) const;
    // A window disabled under a modal dialog hands the activation on to the
    // dialog, as when a click on the owner made it active.
    void OnActivated();
    // Another window took the activation.
    void OnDeactivated();
    // The widget has been shown (again, after a hide).
    void OnShown();
    // Qt's place of the window from the server's (origin in its pixels).
    void TakeServerPlace(const QPoint& origin);
    // The widget's flags for what the window is: tip, tool, dialog or window.
    Qt::WindowFlags HostFlags() const;
    void ApplyHostFlags();
    // Size and state changes reach the message map as WM_SIZE.
    void OnResized();
    void OnSysCommand(WPARAM command);
    struct TimerSlot {
        SWindow* control; // null for the window's own timers
        int id;
        IKitClock* clock; // the clock it runs on
        int clockId;
    };
    void OnKitTimer(SWindow* control, int id);
    void StopTimers(const std::function<bool(const TimerSlot&)>& match);
    void SetHover(SWindow* control);
    SWindow* FindAccel(SWindow* w, const SStringW& accel) const;
    SWindow* HitAt(const QPoint& pt);
    // Controls shown or moved since the last layout are found where they are
    // now, also before the next paint (a key may come first).
    void LayOutPending();

    SStringW m_layoutName;
    HWND m_hwnd = 0;
    HWND m_owner = 0;
    QPointer<SHostWidget> m_widget;
    std::unique_ptr<SWindow> m_root;
    std::unique_ptr<IToolTip> m_tip;
    SDropDispatcher m_drop;
    SStringW m_trCtx;
    SStringW m_title;
    SLayoutSize m_width, m_height;
    SLayoutSize m_minWidth{0, SLayoutSize::kPx}, m_minHeight{0, SLayoutSize::kPx};
    static constexpr int kPlainFramePx = 1;
    // Left, top, right, bottom room of a dropped shadow; none unless dropped.
    SLayoutSize m_droppedPadding[4] = {kZeroDp, kZeroDp, kZeroDp, kZeroDp};
    bool m_translucent = false;
    bool m_resizable = false;
    bool m_tool = false;
    bool m_topmost = false;
    bool m_noActivate = false;
    int m_scale = 100;
    int m_layoutScale = 100; // the scale the window was last sized at
    bool m_layoutDirty = false;
    bool m_inLayout = false;
    SWindow* m_focus = nullptr;
    bool m_dialogKeyboard = false;
    SStringW m_firstField;
    SWindow* m_hover = nullptr;
    SWindow* m_capture = nullptr;
    // After a caption press, the pointer at pt (global on the screen): true
    // while the drag takes the motion. A motion without the left button ends
    // the drag: the release went elsewhere (the window was disabled between).
    bool FollowDragMove(const QPoint& pt, const QPoint& global, bool leftHeld);
    void StartDragMove();
    // A press whose release may never come here (the window is disabled or
    // another is activated) starts no drag; a move already handed to the
    // window manager stays with it.
    void DropPendingDrag();
    bool m_dragPending = false; // pressed, not yet moved far enough
    QPoint m_dragPress;
    bool m_dragging = false;
    QPoint m_dragOffset;
    // A caption drag handed to the window manager, which a release the editor
    // still sees takes back (a stale one is ignored by a manager not moving).
    bool m_moveHandedOn = false;
    std::vector<TimerSlot> m_timers;
};
