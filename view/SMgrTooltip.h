#pragma once
// The program's tooltip of a host window: hands each tip to its tip window, by
// the first half of the tip id; the default tip window (key 0) takes every tip
// without one of its own.
#include "kit/IToolTip.h"
#include "view/STooltipCmn.h"

#include <map>
#include <memory>

class SMgrTooltip : public IToolTip {
public:
    // Makes the default tip window on "LAYOUTGLOBAL:dlg_tooltip", hidden.
    SMgrTooltip();
    ~SMgrTooltip() override;
    SMgrTooltip(const SMgrTooltip&) = delete;
    SMgrTooltip& operator=(const SMgrTooltip&) = delete;

    void UpdateTip(const TipId& id, const QRect& rc, const SStringW& text, int scale) override;
    // Both go to every tip window, in key order.
    void ClearTip() override;
    void RelayEvent(UINT msg, const QPoint& pt, const QPoint& screenPt) override;
    // The default tip window; never null.
    STooltipCmn* DefaultTip() const { return m_tips.at(0).get(); }

private:
    std::map<std::uint32_t, std::unique_ptr<STooltipCmn>> m_tips;
};
