#pragma once
// The behaviour of a layout part, kept out of the window class that hosts it.
// The part forwards its window messages here; an operation claims a message
// with SetMsgHandled(true), otherwise the part's caption and the kit go on.
#include "foundation/SString.h"
#include "kit/KitDefs.h"

class SCtrlPart;
class SHostWnd;
class SWindow;

class ISCtrlPartHandler {
public:
    // owner: the host window that made the handler; part: the part it serves.
    // Neither is owned; both outlive the handler or the part detaches it first.
    ISCtrlPartHandler(SHostWnd* owner, SCtrlPart* part) : m_owner(owner), m_part(part) {}
    virtual ~ISCtrlPartHandler() = default;
    ISCtrlPartHandler(const ISCtrlPartHandler&) = delete;
    ISCtrlPartHandler& operator=(const ISCtrlPartHandler&) = delete;

    // Once, when the part gets its handler.
    virtual void Init() = 0;
    // A command from the part's children: notification code, then control id.
    virtual void OnCommand(int code, int id, LPARAM lParam) = 0;
    // Messages from WM_USER up; the result counts only when the message is claimed.
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // lParam points at the COPYDATASTRUCT, valid only during the call.
    virtual void OnCopyData(WPARAM wParam, LPARAM lParam) = 0;
    // By default the timer is left to the part.
    virtual void OnTimer(int id);

    SHostWnd* GetOwner() const { return m_owner; }
    SCtrlPart* GetPartWindow() const { return m_part; }
    // Searches the whole subtree of the part.
    SWindow* FindChildByName(const SStringW& name) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    void Invalidate();

protected:
    // Claims (or gives back) the message being handled.
    void SetMsgHandled(bool handled);

private:
    SHostWnd* m_owner;
    SCtrlPart* m_part;
};
