#pragma once
// Events controls fire; subscribers run first, then the host window's event map.
#include "foundation/SString.h"

#include <QPoint>

class SWindow;

enum : int {
    EVT_CMD = 10000,
    EVT_CTXMENU = 10001,
    EVT_SETFOCUS = 10002,
    EVT_KILLFOCUS = 10003,
    EVT_RE_NOTIFY = 16000,
    EVT_SLIDER_POS = 17000,
    EVT_HEADER_CLICK = 18000,
    EVT_HEADER_ITEMCHANGED = 18001, // a column's width changed
    EVT_HEADER_ITEMSWAP = 18003,
    EVT_CB_SELCHANGE = 19000,
};

constexpr int EN_CHANGE = 0x0300;
constexpr unsigned ENM_CHANGE = 0x00000001;

struct EventArgs {
    explicit EventArgs(int id_, SWindow* sender_);
    virtual ~EventArgs() = default;
    int id;
    SWindow* sender;
    int idFrom;
    SStringW nameFrom;
    bool handled = false; // set by a subscriber that consumed the event
};

struct EventCmd : EventArgs {
    explicit EventCmd(SWindow* s) : EventArgs(EVT_CMD, s) {}
};

struct EventCtxMenu : EventArgs {
    EventCtxMenu(SWindow* s, QPoint p) : EventArgs(EVT_CTXMENU, s), pt(p) {}
    QPoint pt;
    bool bCancel = false; // a subscriber that sets it suppresses the menu
};

struct EventSetFocus : EventArgs {
    explicit EventSetFocus(SWindow* s) : EventArgs(EVT_SETFOCUS, s) {}
};

struct EventKillFocus : EventArgs {
    explicit EventKillFocus(SWindow* s) : EventArgs(EVT_KILLFOCUS, s) {}
};

struct EventRENotify : EventArgs {
    EventRENotify(SWindow* s, int notify) : EventArgs(EVT_RE_NOTIFY, s), iNotify(notify) {}
    int iNotify;
};

struct EventSliderPos : EventArgs {
    EventSliderPos(SWindow* s, int pos) : EventArgs(EVT_SLIDER_POS, s), nPos(pos) {}
    int nPos;
};

struct EventCBSelChange : EventArgs {
    EventCBSelChange(SWindow* s, int sel) : EventArgs(EVT_CB_SELCHANGE, s), nCurSel(sel) {}
    int nCurSel;
};

// "on_command", "on_context_menu", "on_set_focus", "on_kill_focus",
// "on_richedit_notify", "on_slider_pos", "on_combobox_sel_change",
// "on_header_click", "on_header_item_changed", "on_header_item_swap", and
// those registered; 0 when unknown.
int EventIdFromName(const SStringW& name);
// Lets handlers subscribe to a control's own event by name. UI thread only; a
// name registered again keeps its first id.
void RegisterEventName(const SStringW& name, int id);
