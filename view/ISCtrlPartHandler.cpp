/*
 * Gives handlers a default timer and forwards window calls to their part. Each forward does
 * nothing, or returns null, when there is no part.
 */
#include "view/ISCtrlPartHandler.h"

#include "view/SCtrlPart.h"

// Leaves the message unclaimed, so SCtrlPart::ProcessHostMessage passes WM_TIMER on to the
// caption.
void ISCtrlPartHandler::OnTimer(int) {}

SWindow* ISCtrlPartHandler::FindChildByName(const SStringW& name) const {
    return m_part ? m_part->FindChildByName(name) : nullptr;
}

SWindow* ISCtrlPartHandler::FindChildByID(int id, int depth) const {
    return m_part ? m_part->FindChildByID(id, depth) : nullptr;
}

void ISCtrlPartHandler::Invalidate() {
    if (m_part)
        m_part->Invalidate();
}

void ISCtrlPartHandler::SetMsgHandled(bool handled) {
    if (m_part)
        m_part->SetMsgHandled(handled);
}
