#pragma once
// Pages without a tab strip: one page shows at a time, filling the control.
#include "kit/SWindow.h"

class STabPage : public SWindow {
    SKIT_CLASS(STabPage, SWindow, L"page")
};

class STabCtrl : public SWindow {
    SKIT_CLASS(STabCtrl, SWindow, L"tabctrl")
public:
    bool InitFromXml(pugi::xml_node node) override;
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    int GetCurSel() const { return m_cur; }
    bool SetCurSel(int index);
    int GetPageCount() const { return GetChildrenCount(); }
    void UpdateChildrenPosition() override;

private:
    int m_cur = 0;
};
