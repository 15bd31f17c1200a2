#pragma once
// Base of the program's non-modal host windows (main window, tip window, mask).
// It never enters CDlgStack. It is the host of the main-thread dispatcher's tasks.
#include "app/SDlgShared.h"
#include "kit/SHostWnd.h"

class SDlgBaseWnd : public SHostWnd {
public:
    explicit SDlgBaseWnd(const SStringW& layoutName);
    void AddReceiver(SWindow* receiver) { m_shared.AddReceiver(receiver); }
    void RemoveReceiver(SWindow* receiver) { m_shared.RemoveReceiver(receiver); }
    void ClearReceivers() { m_shared.ClearReceivers(); }
    SStylePool& StylePool() { return m_shared.Pool(); }
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool InitFromXml(pugi::xml_node node) override;

private:
    SDlgShared m_shared;
};
