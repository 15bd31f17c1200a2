/*
 * Shows one child page at a time. SetCurSel shows the chosen child, hides the others and asks for
 * relayout, and UpdateChildrenPosition then gives the visible page the whole client area and each
 * hidden one an empty rect.
 */
#include "kit/STabCtrl.h"

bool STabCtrl::InitFromXml(pugi::xml_node node) {
    SWindow::InitFromXml(node);
    // A "curSel" read during loading is only stored; it is applied here after base initialisation,
    // and page 0 is used when it is out of range.
    if (!SetCurSel(m_cur))
        SetCurSel(0);
    return true;
}

bool STabCtrl::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"curSel")
        return SWindow::SetAttribute(name, value, loading);
    int index = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    if (loading)
        m_cur = index;
    else
        SetCurSel(index);
    return true;
}

bool STabCtrl::SetCurSel(int index) {
    // An out-of-range index changes nothing and returns false.
    if (index < 0 || index >= GetPageCount())
        return false;
    m_cur = index;
    for (int i = 0; i < GetPageCount(); ++i)
        Children()[size_t(i)]->SetVisible(i == index);
    RequestRelayout();
    return true;
}

void STabCtrl::UpdateChildrenPosition() {
    for (auto& page : Children())
        page->Move(page->IsVisible() ? GetClientRect() : QRect());
}
