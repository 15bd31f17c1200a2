#pragma once
// Base of the program's non-modal host windows (main window, tip window, mask).
// It never enters CDlgStack. It is the host of the main-thread dispatcher's tasks.
#include "kit/SHostWnd.h"
#include "kit/program/SDlgShared.h"

class SDlgBaseWnd : public SHostWnd {
public:
    explicit SDlgBaseWnd(const SStringW& layoutName);
    void AddReceiver(SWindow* receiver) { m_shared.AddReceiver(receiver); }
    void RemoveReceiver(SWindow* receiver) { m_shared.RemoveReceiver(receiver); }
    void ClearReceivers() { m_shared.ClearReceivers(); }
    SStylePool& StylePool() { return m_shared.Pool(); }
    // Whether WM_CREATE puts the program's tooltip in place of the kit's (default yes).
    void SetTooltipFlag(bool on) { m_shared.tooltipFlag = on; }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool InitFromXml(pugi::xml_node node) override;

private:
    SDlgShared m_shared;
};
