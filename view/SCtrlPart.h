#pragma once
// A region of a window whose children come from their own layout resource
// ("src") and whose behaviour lives in an ISCtrlPartHandler. Without a handler,
// or for messages the handler leaves, it behaves as a caption.
#include "view/SCaptionEx.h"

class ISCtrlPartHandler;

class SCtrlPart : public SCaptionEx {
    SKIT_CLASS(SCtrlPart, SCaptionEx, L"part")
public:
    // "src" (any letter case): "TYPE:name", or a LAYOUT name when the value
    // does not split into exactly two pieces at ':'. Setting it again replaces
    // the first child, the root of the previous layout. A resource that does
    // not load leaves the part without those children.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    const SStringW& GetSource() const { return m_source; }

    // Not owned: the host keeps and deletes it, after detaching it with null.
    // The handler's Init runs before this returns.
    void SetPartHandler(ISCtrlPartHandler* handler);
    ISCtrlPartHandler* GetPartHandler() const { return m_handler; }

    // WM_INITDIALOG, WM_COMMAND, WM_TIMER, WM_COPYDATA and messages from
    // WM_USER up go to the handler first; true when it claimed the message.
    bool ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Called by the handler while it handles a message: true claims it.
    void SetMsgHandled(bool handled) { m_msgHandled = handled; }

private:
    void LoadSource(const SStringW& value);
    // Calls the handler operation for a message; false when it has none.
    bool Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    SStringW m_source;
    ISCtrlPartHandler* m_handler = nullptr;
    bool m_msgHandled = false;
};
