#pragma once
// The kit's windowless control: a node of a host window's control tree that
// lays itself out in dp units, paints with QPainter and fires events.
#include "foundation/SString.h"
#include "kit/KitDefs.h"
#include "kit/SEvents.h"
#include "kit/SLayoutSize.h"
#include "kit/SSkin.h"
#include "kit/SStylePool.h"

#include <QFont>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class SHostWnd;
class QPainter;
class QWidget;

// Declares a control's class name (its XML tag) and its is-class chain.
#define SKIT_CLASS(Class, Base, Tag)                                                               \
public:                                                                                            \
    static const wchar_t* GetClassName() {                                                         \
        return Tag;                                                                                \
    }                                                                                              \
    const wchar_t* GetObjectClass() const override {                                               \
        return Tag;                                                                                \
    }                                                                                              \
    bool IsClass(const SStringW& name) const override {                                            \
        return EqualNoCase(name, Tag) || Base::IsClass(name);                                      \
    }                                                                                              \
                                                                                                   \
private:

class SWindow {
public:
    using EventHandler = std::function<bool(EventArgs*)>;
    enum LayoutKind { kAbsolute, kVBox, kHBox };
    enum Gravity { kStart, kCenter, kEnd, kUnset };

    SWindow();
    virtual ~SWindow();
    SWindow(const SWindow&) = delete;
    SWindow& operator=(const SWindow&) = delete;

    static const wchar_t* GetClassName() { return L"window"; }
    virtual const wchar_t* GetObjectClass() const { return L"window"; }
    virtual bool IsClass(const SStringW& name) const { return EqualNoCase(name, L"window"); }

    // ---- tree
    SWindow* GetParent() const { return m_parent; }
    SHostWnd* GetHost() const { return m_host; }
    const std::vector<std::unique_ptr<SWindow>>& Children() const { return m_children; }
    int GetChildrenCount() const { return static_cast<int>(m_children.size()); }
    void InsertChild(SWindow* child); // takes ownership
    void DestroyChild(SWindow* child);
    // Creates children from a markup text; returns the last one made, or null
    // when none was made or the markup nests too deep.
    SWindow* CreateChildren(const SStringW& markup);
    // Depth -1 searches the whole subtree.
    SWindow* FindChildByName(const SStringW& name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    template <class T> T* FindChildByName2(const SStringW& name, int depth = -1) const {
        SWindow* w = FindChildByName(name, depth);
        return w && w->IsClass(T::GetClassName()) ? static_cast<T*>(w) : nullptr;
    }

    // ---- XML and attributes
    // Layouts nest at most this deep, counting elements, includes and part
    // layouts; past it (a layout that includes itself) the load stops.
    static constexpr int kMaxLayoutNesting = 64;
    // False when the layout under node nests too deep; the reason goes to the
    // debug output and the host window's load fails.
    virtual bool InitFromXml(pugi::xml_node node);
    // True when the attribute is known; outside layout loading a change relays out.
    virtual bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false);
    SStringW GetAttribute(const SStringW& name) const;

    // ---- identity and state
    const SStringW& GetName() const { return m_name; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    virtual SStringW GetWindowText() const { return m_text; }
    virtual void SetWindowText(const SStringW& text);
    const SStringW& GetToolTipText() const { return m_tip; }
    void SetToolTipText(const SStringW& tip) { m_tip = tip; }
    void SetVisible(bool visible);
    // With checkParent, false when any ancestor is hidden.
    bool IsVisible(bool checkParent = false) const;
    void EnableWindow(bool enable);
    bool IsDisabled(bool checkParent = false) const;
    bool IsChecked() const { return m_checked; }
    // The pointer rests on it.
    bool IsHovered() const { return m_hover; }
    virtual void SetCheck(bool checked);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFocusable() const { return false; }
    // The embedded Qt widget that takes this field's or list's keys; null for
    // controls the kit draws alone, which take their keys through the window.
    virtual QWidget* KeyboardWidget() const { return nullptr; }
    // Tab visits it: a field or list with its own keyboard widget, and in a
    // dialog the buttons, check and option boxes and sliders the kit draws.
    virtual bool IsTabStop() const { return KeyboardWidget() != nullptr; }
    // Gives this control the keyboard as Tab does (Shift+Tab when not
    // forward): a field's whole text is selected, so typing replaces it.
    virtual void FocusForTyping(bool forward);
    // Where the host draws the focus mark of a control the kit draws: round
    // this rectangle (host pixels), its corners rounded by the radius.
    virtual QRect FocusMarkRect() const { return GetWindowRect(); }
    virtual int FocusMarkRadius() const;
    std::shared_ptr<ISkin> GetSkin() const { return m_skin; }
    void SetSkin(std::shared_ptr<ISkin> skin) { m_skin = std::move(skin); }
    const SStringW& GetAccel() const { return m_accel; }

    // ---- geometry and layout (host pixel coordinates)
    const QRect& GetWindowRect() const { return m_rect; }
    // The window less its padding; panels also leave out their scroll bar.
    virtual QRect GetClientRect() const;
    // The part that shows: the window's rectangle clipped by every ancestor.
    QRect VisiblePart() const;
    int GetScale() const;
    int ToPx(const SLayoutSize& size) const { return size.ToPx(GetScale()); }
    void GetPadding(int out[4]) const;
    void GetInset(int out[4]) const;
    void GetExtend(int out[4]) const;
    // The size this window asks of its parent; limits below 0 mean unbounded.
    virtual QSize GetDesiredSize(int wLimit, int hLimit) const;
    void Move(const QRect& rc);
    virtual void UpdateChildrenPosition();
    void RequestRelayout();
    void Invalidate();

    // ---- painting and input
    void Draw(QPainter& p);
    virtual SWindow* HitTest(const QPoint& pt);
    QFont GetFont() const;
    SColor GetTextColor() const;
    virtual void OnLButtonDown(const QPoint& pt);
    virtual void OnLButtonUp(const QPoint& pt);
    // A second press in quick succession; by default another press.
    virtual void OnLButtonDblClk(const QPoint& pt) { OnLButtonDown(pt); }
    virtual void OnMouseMove(const QPoint& pt);
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    // True for plain decoration (panels, texts, pictures): a press on it inside a
    // caption drags the window instead.
    virtual bool PassesPressToCaption() const;
    // delta in eighths of a degree (120 a notch, less from touchpads); keys the
    // MK_ flags of the modifier keys held.
    virtual bool OnMouseWheel(int delta, UINT keys);
    virtual bool OnKeyDown(int key, const QString& text);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // True for a control that takes text composed by an input method; out is
    // then its text caret in host coordinates, where the input method places
    // its windows. Composed text arrives as OnKeyDown with key 0.
    virtual bool GetInputCaretRect(QRect&) const { return false; }
    virtual void OnTimer(int id);
    virtual void OnContextMenu(const QPoint& pt);
    // The host has a Qt widget now, or moved/showed/hid this control.
    virtual void OnHostAttached(SHostWnd* host);
    virtual void OnHostGeometry() {}
    // The window rectangle changed size; children are already laid out.
    virtual void OnSize(const QSize&) {}
    virtual void OnScaleChanged();

    // Window messages a dialog forwards to its receivers, and those sent to this
    // control with SSendMessage; true when handled.
    virtual bool ProcessHostMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // Runs this control's ProcessHostMessage at once (UI thread); its result, 0
    // when it was not handled.
    LRESULT SSendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // ---- events and timers
    int SubscribeEvent(int eventId, EventHandler handler);
    int SubscribeEvent(const SStringW& eventName, EventHandler handler);
    void UnsubscribeEvent(int eventId, int token);
    // Subscribers first; unless one handled it, the host's event map.
    bool FireEvent(EventArgs& evt);
    bool FireCommand();
    bool SetTimer(int id, int ms);
    void KillTimer(int id);

protected:
    virtual void OnPaint(QPainter& p);
    // Drawn after the children (scroll bars).
    virtual void OnPaintOver(QPainter&) {}
    void DrawBackground(QPainter& p, const QRect& rc);
    void DrawText(QPainter& p, const QRect& rc, const SStringW& text);
    // The text's size with insets, in this control's font.
    QSize MeasureTextSize(const SStringW& text) const;
    virtual int GetState() const;
    // Lays children out inside a rectangle (scroll views lay out on a virtual one).
    void LayoutChildrenIn(const QRect& rc);
    QSize MeasureChildren(int wLimit, int hLimit) const;
    // A child element the control reads itself (e.g. combo items); true when consumed.
    virtual bool OnChildXml(pugi::xml_node) { return false; }
    virtual void OnVisibleChanged() {}
    // False when the layout nests too deep; the children made stay.
    bool CreateChildrenFromXml(pugi::xml_node parent);
    void ApplyAttributes(const SAttributes& attrs, bool loading);
    // The host is a dialog: the controls the kit draws take the focus and keys.
    bool InKeyboardDialog() const;
    // The host's focused control follows the embedded widget's keyboard focus.
    void FollowKeyboardFocus(QWidget* keys);
    // Hidden or disabled, an embedded widget holding the focus would pass it
    // on to the next field: the host window takes it instead.
    void LetGoOfKeyboard(QWidget* keys);
    bool m_hover = false;
    bool m_pushed = false;
    bool m_checked = false;
    bool m_dotted = false;
    int m_align = 0; // Qt alignment flags, 0 = left and vertically centred

private:
    friend class SHostWnd;
    void AttachHost(SHostWnd* host);
    // Breadth of each level first, then deeper; depth -1 is unlimited.
    SWindow* FindChild(const std::function<bool(const SWindow&)>& match, int depth) const;
    void LayoutLinear(const QRect& rc, bool horz);
    void LayoutAbsolute(const QRect& rc);
    QSize MeasureLinear(int wLimit, int hLimit, bool horz) const;
    void NotifyVisibility();
    // Hidden or disabled with the focus: the window keeps it, no control has it.
    void HandFocusToWindowIfUnreachable();

    SWindow* m_parent = nullptr;
    SHostWnd* m_host = nullptr;
    std::vector<std::unique_ptr<SWindow>> m_children;
    SStringW m_name;
    int m_id = 0;
    SStringW m_text;
    SStringW m_tip;
    SStringW m_accel;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_clipClient = false; // children drawn inside the client rectangle only
    QRect m_rect;
    std::map<SStringW, SStringW> m_attrs;

    SLayoutSize m_width;
    SLayoutSize m_height;
    SLayoutSize m_minWidth{0, SLayoutSize::kPx};
    SLayoutSize m_minHeight{0, SLayoutSize::kPx};
    SLayoutSize m_extend[4];
    SLayoutSize m_padding[4];
    SLayoutSize m_inset[4];
    SLayoutSize m_interval{0, SLayoutSize::kPx};
    std::vector<SStringW> m_pos;
    float m_weight = 0;
    LayoutKind m_layout = kAbsolute;
    Gravity m_gravity = kStart;
    Gravity m_layoutGravity = kUnset;

    std::shared_ptr<ISkin> m_skin;
    SColor m_bkColor = CR_INVALID;
    SColor m_textColor = CR_INVALID;
    SColor m_textColorDisabled = CR_INVALID;
    SStringW m_font;

    struct Subscription {
        int token;
        EventHandler handler;
    };
    std::map<int, std::vector<Subscription>> m_subscribers;
    int m_nextToken = 1;
};
