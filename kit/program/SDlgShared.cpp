/*
 * Holds what the dialog bases share: a style pool pushed on the application while it holds theme
 * styles, a list of receiver windows, and a process-wide tooltip factory. Chain is the order both
 * bases use for messages: the tooltip swap, then the receivers, then the kit map, then DPI
 * handling for messages none of them took.
 */
#include "kit/program/SDlgShared.h"

#include "kit/SApplication.h"
#include "kit/program/ApplyThemeStyle.h"
#include "kit/program/DpiScale.h"

#include <algorithm>

namespace {
TooltipFactory& Factory() {
    // There is one factory for the process, and while it is empty the kit's tips stay in place.
    static TooltipFactory factory;
    return factory;
}
} // namespace

void SetProgramTooltipFactory(TooltipFactory factory) {
    Factory() = std::move(factory);
}

SDlgShared::~SDlgShared() {
    PopPool();
}

void SDlgShared::PopPool() {
    // Pops only a pool this object pushed, and only while the application still exists.
    if (m_pushed && SApplication::Instance())
        SApplication::Instance()->PopStylePool(&m_pool);
    m_pushed = false;
}

void SDlgShared::LoadThemeStyles(pugi::xml_node root) {
    if (!m_pool.IsEmpty()) {
        m_pool.Clear();
        PopPool();
    }
    ApplyThemeStyle(root.child("themeStyle"), &m_pool);
    if (!m_pool.IsEmpty() && !m_pushed) {
        SApplication::Instance()->PushStylePool(&m_pool);
        m_pushed = true;
    }
}

void SDlgShared::RemoveReceiver(SWindow* receiver) {
    auto it = std::find(m_receivers.begin(), m_receivers.end(), receiver);
    // Only the first match is removed, so a receiver added twice stays in the list once.
    if (it != m_receivers.end())
        m_receivers.erase(it);
}

bool SDlgShared::IsReceiverMessage(UINT msg) {
    return msg == WM_TIMER || msg == WM_COPYDATA || msg == WM_COMMAND || msg >= WM_USER;
}

bool SDlgShared::OfferToReceivers(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto receivers = m_receivers; // a receiver may change the list
    for (SWindow* r : receivers)
        if (r->ProcessHostMessage(msg, wParam, lParam, result))
            return true;
    return false;
}

void SDlgShared::SwapTooltip(SHostWnd& host, UINT msg) const {
    if (!tooltipFlag || !Factory())
        return;
    if (msg == WM_CREATE)
        host.SetToolTip(Factory()(host));
    else if (msg == WM_DESTROY)
        host.SetToolTip(nullptr);
}

bool SDlgShared::Chain(SHostWnd& host, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                       const std::function<bool()>& kitMap) {
    if (msg == WM_CREATE || msg == WM_DESTROY) {
        SwapTooltip(host, msg);
        // WM_CREATE and WM_DESTROY end here, so the receivers and the kit's map never see them.
        return true;
    }
    if (IsReceiverMessage(msg) && OfferToReceivers(msg, wParam, lParam, result))
        return true;
    if (kitMap())
        return true;
    HandleDpiMessage(host, msg, wParam, lParam);
    return false;
}
