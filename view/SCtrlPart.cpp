/*
 * Hosts a layout resource as the part's children and routes window messages to an attached handler
 * before the caption sees them. A message counts as handled only when the handler recognises it
 * and also claims it with SetMsgHandled(true); otherwise the caption processes it with a zeroed
 * result. Attaching a handler immediately runs its Init through a synthetic WM_INITDIALOG.
 */
#include "view/SCtrlPart.h"

#include "kit/SApplication.h"
#include "view/ISCtrlPartHandler.h"

namespace {
int LowWord(WPARAM w) {
    // WM_COMMAND packs the control id in the low word of wParam and the notification code in the
    // high word.
    return int(w & 0xFFFF);
}
int HighWord(WPARAM w) {
    return int((w >> 16) & 0xFFFF);
}
} // namespace

bool SCtrlPart::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    const bool isSource = EqualNoCase(name, L"src");
    // An empty "src" loads nothing but is still reported as handled.
    if (isSource && !value.empty()) {
        LoadSource(value);
        if (!loading) {
            RequestRelayout();
            Invalidate();
        }
    }
    return SCaptionEx::SetAttribute(name, value, loading) || isSource;
}

void SCtrlPart::LoadSource(const SStringW& value) {
    // A part layout has one root under its include node: the first child.
    if (!Children().empty())
        DestroyChild(Children().front().get());
    m_source = value;
    // Exactly two pieces already read "TYPE:name"; anything else is a layout name.
    const SStringW resName =
        SplitText(value, L':').size() == 2 ? value : SStringW(L"LAYOUT:" + value);
    pugi::xml_document doc;
    if (SApplication::Instance()->LoadXmlDocument(doc, resName))
        CreateChildrenFromXml(doc.child("include"));
}

void SCtrlPart::SetPartHandler(ISCtrlPartHandler* handler) {
    m_handler = handler;
    LRESULT result = 0;
    // Init runs only if the handler is non-null; an unclaimed WM_INITDIALOG then reaches the
    // caption.
    ProcessHostMessage(WM_INITDIALOG, 0, 0, result);
}

bool SCtrlPart::ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const bool outer = m_msgHandled; // a handler may send the part another message
    m_msgHandled = false;
    // A handler that ignores the message, or an unknown message, leaves it unclaimed.
    const bool claimed = m_handler && Dispatch(msg, wParam, lParam, result) && m_msgHandled;
    m_msgHandled = outer;
    if (claimed)
        return true;
    // Clears any value an unclaimed handler returned, so it never reaches the caption's result.
    result = 0;
    return SCaptionEx::ProcessHostMessage(msg, wParam, lParam, result);
}

bool SCtrlPart::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    if (msg >= WM_USER)
        result = m_handler->OnMessage(msg, wParam, lParam);
    else if (msg == WM_INITDIALOG)
        m_handler->Init();
    else if (msg == WM_COMMAND)
        m_handler->OnCommand(HighWord(wParam), LowWord(wParam), lParam);
    else if (msg == WM_TIMER)
        m_handler->OnTimer(int(wParam));
    else if (msg == WM_COPYDATA)
        m_handler->OnCopyData(wParam, lParam);
    else
        return false;
    return true;
}
