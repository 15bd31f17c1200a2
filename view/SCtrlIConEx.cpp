/*
 * Parses the icon attributes and reloads the icon at the current DPI scale. "src2" keeps a name
 * and a 100 % size that OnScaleChanged reuses; "src" keeps only its name.
 */
#include "view/SCtrlIConEx.h"

#include <cwchar>

namespace {
SStringW IconResName(const SStringW& name) {
    // A name without a colon is taken as an icon resource: "play" becomes "ICON:play", while
    // "IMG:play" stays as it is.
    return name.find(L':') == SStringW::npos ? SStringW(L"ICON:" + name) : name;
}
} // namespace

bool SCtrlIConEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    // Both attribute names match case-insensitively.
    if (EqualNoCase(name, L"src2")) {
        SetSource2(value);
    } else if (EqualNoCase(name, L"src")) {
        m_src = value;
        LoadIcon(IconResName(value), 0);
    } else {
        return SIconWnd::SetAttribute(name, value, loading);
    }
    if (!loading) {
        RequestRelayout();
        Invalidate();
    }
    return true;
}

void SCtrlIConEx::SetSource2(const SStringW& value) {
    const std::vector<SStringW> pieces = SplitText(value, L':');
    m_name = pieces.front();
    if (pieces.size() == 2) {
        // wcstol reads a non-number as 0. For example, "play:24" stores 24 and loads at 24 px
        // scaled by the current percentage.
        m_size = static_cast<int>(std::wcstol(pieces[1].c_str(), nullptr, 10));
        LoadIcon(IconResName(m_name), DpToPx(m_size, GetScale()));
        return;
    }
    LoadIcon(IconResName(m_name), 0);
    // Rounded, so the next scale change reloads the icon at the size it has now.
    m_size = static_cast<int>(GetDesiredSize(-1, -1).width() * 100.0 / GetScale() + 0.5);
}

void SCtrlIConEx::OnScaleChanged() {
    // A "src2" name takes precedence over "src".
    if (!m_name.empty())
        LoadIcon(IconResName(m_name), DpToPx(m_size, GetScale()));
    else if (!m_src.empty())
        LoadIcon(IconResName(m_src), 0);
    SIconWnd::OnScaleChanged();
}
