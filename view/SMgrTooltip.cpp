/*
 * Keeps one host's tip windows in a map by key: an update goes to the window keyed by the tip id's
 * first half, else to the default; clearing and mouse relays go to all.
 */
#include "view/SMgrTooltip.h"

#include "kit/program/ResourceNames.h"

SMgrTooltip::SMgrTooltip() {
    auto tip = std::make_unique<STooltipCmn>(R::LAYOUTGLOBAL::dlg_tooltip);
    // No owner: the tip floats above every window of the program.
    if (tip->Create(0)) {
        tip->SetTopmost(true);
        tip->SetNoActivate(true);
        tip->ShowWindow(false);
    }
    // Stored even when Create fails, so key 0 always exists.
    m_tips[0] = std::move(tip);
}

SMgrTooltip::~SMgrTooltip() = default;

void SMgrTooltip::UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int scale) {
    auto it = m_tips.find(id.first);
    STooltipCmn* tip = it != m_tips.end() ? it->second.get() : DefaultTip();
    tip->UpdateTip(id, rc, text, scale);
}

void SMgrTooltip::ClearTip() {
    for (auto& [key, tip] : m_tips)
        tip->ClearTip();
}

void SMgrTooltip::RelayEvent(UINT msg, const QPoint& pt, const QPoint& screenPt) {
    for (auto& [key, tip] : m_tips)
        tip->RelayEvent(msg, pt, screenPt);
}
