#pragma once
// The list's column header. "matchParent" 1: the columns always fill the
// header's width in the proportions they were declared with (the first
// non-zero column takes the rounding; zero columns stay as they are), and
// their widths cannot be dragged. "dividerSkin": drawn 1 px wide at the left
// edge of every column but the first; "dividerRight" also at the right edge of
// the last.
#include "kit/SHeaderCtrl.h"

class SHeaderCtrlEx : public SHeaderCtrl {
    SKIT_CLASS(SHeaderCtrlEx, SHeaderCtrl, L"header2")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    void InsertItem(int index, const SHeaderItem& item) override;
    // With match parent, spreads the width over the columns as declared.
    void FitColumns();
    void OnSize(const QSize& size) override;

protected:
    bool OnChildXml(pugi::xml_node node) override;
    void DrawItem(QPainter& p, const QRect& rc, int index, int state) override;

private:
    int m_matchParent = 0;
    std::vector<int> m_declared;
    std::shared_ptr<ISkin> m_dividerSkin;
    bool m_dividerRight = false;
};
