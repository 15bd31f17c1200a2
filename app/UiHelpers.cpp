/*
 * Small helpers over kit controls: they fit text to a control's client width with "...", keep
 * combo boxes and edits usable, scroll a panel to an item, clamp rectangles and raise a host
 * window. The width helpers measure with Qt font metrics built from the control's own font.
 * CompactPathToWidth falls back on EllipsizeToWidth when no cut in the middle of the path fits.
 */
#include "app/UiHelpers.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
int TextWidth(const QFontMetrics& fm, const SStringW& text) {
    return fm.horizontalAdvance(ToQ(text));
}

int ClientWidth(const SWindow* control) {
    return control->GetClientRect().width();
}
} // namespace

bool EnsureComboSelection(EventArgs* evt) {
    auto* sel = dynamic_cast<EventCBSelChange*>(evt);
    if (!sel)
        return false;
    if (sel->nCurSel >= 0)
        return true;
    // A cleared selection is put back on entry 0 only when the sender is a combo box, and the
    // event still reports false.
    if (sel->sender && sel->sender->IsClass(SComboBox::GetClassName()))
        static_cast<SComboBox*>(sel->sender)->SetCurSel(0);
    return false;
}

namespace {
// Children are visited first. A window that has children is itself checked only when it is the
// starting window, while every window without children is checked.
void CancelEditMenus(SWindow* window, bool isStart) {
    if (window->GetChildrenCount() > 0) {
        for (auto& child : window->Children())
            CancelEditMenus(child.get(), false);
        if (!isStart)
            return;
    }
    if (window->IsClass(SEdit::GetClassName()))
        window->SubscribeEvent(EVT_CTXMENU, [](EventArgs* e) {
            // Setting bCancel stops the context menu for that edit.
            static_cast<EventCtxMenu*>(e)->bCancel = true;
            return true;
        });
}
} // namespace

void DisableEditContextMenu(SWindow* window) {
    if (window)
        CancelEditMenus(window, true);
}

SStringW CompactPathToWidth(const SWindow* control, const SStringW& path) {
    if (!control)
        return path;
    QFontMetrics fm(control->GetFont());
    int width = ClientWidth(control);
    if (TextWidth(fm, path) <= width)
        return path;
    // Only a forward slash separates, and the name keeps its leading slash. For "/a/bc/f.wav" the
    // name is "/f.wav", and the candidates run "/a/b.../f.wav", "/a/.../f.wav" and so on down to
    // ".../f.wav".
    size_t slash = path.find_last_of(L'/');
    SStringW name = slash == SStringW::npos ? path : SStringW(path.substr(slash));
    SStringW dir = slash == SStringW::npos ? SStringW() : SStringW(path.substr(0, slash));
    for (size_t keep = dir.size(); keep-- > 0;) {
        SStringW candidate = dir.substr(0, keep) + L"..." + name;
        if (TextWidth(fm, candidate) <= width)
            return candidate;
    }
    // When not even the bare name fits, it is cut from its end instead, keeping the leading "...".
    return EllipsizeToWidth(control, L"..." + name);
}

SStringW EllipsizeToWidth(const SWindow* control, const SStringW& text) {
    if (!control)
        return text;
    QFontMetrics fm(control->GetFont());
    int width = ClientWidth(control);
    size_t kept = text.size();
    // This finds the first prefix that reaches the width; kept is one character shorter, or the
    // whole text when no prefix reaches it.
    for (size_t n = 1; n <= text.size(); ++n)
        if (TextWidth(fm, text.substr(0, n)) >= width) {
            kept = n - 1;
            break;
        }
    if (kept == text.size())
        return text;
    // The loop tries from kept characters down to none, each with "..." appended, because the
    // three dots need room of their own.
    for (size_t n = kept + 1; n-- > 0;) {
        SStringW candidate = text.substr(0, n) + L"...";
        if (TextWidth(fm, candidate) <= width)
            return candidate;
    }
    return {};
}

void ScrollItemIntoView(SScrollView* panel, int item, bool vertical, bool toStart) {
    // Out-of-range items and horizontal requests do nothing.
    if (!panel || !vertical || item < 0 || item >= panel->GetChildrenCount())
        return; // the panel scrolls vertically only
    QRect view = panel->GetClientRect();
    QRect rc = panel->Children()[size_t(item)]->GetWindowRect();
    if (rc.top() >= view.top() && rc.bottom() <= view.bottom())
        return;
    // This is the item's offset in the scrolled content. With view top 100, scroll position 50 and
    // item top 350, itemPos is 300. toStart scrolls to 300; otherwise, with item height 40 and
    // view height 200, it scrolls to 140 so the item's bottom meets the view's bottom.
    int itemPos = rc.top() - view.top() + panel->GetScrollPos();
    int pos = toStart ? itemPos : std::max(0, itemPos + rc.height() - view.height());
    panel->SetScrollPos(pos);
}

bool ClampRectInto(QRect& rc, const QRect& bounds) {
    // The size is checked first, so none of the four moves below can push one side out while
    // fixing another.
    if (rc.width() > bounds.width() || rc.height() > bounds.height())
        return false;
    if (rc.left() < bounds.left())
        rc.moveLeft(bounds.left());
    if (rc.top() < bounds.top())
        rc.moveTop(bounds.top());
    if (rc.right() > bounds.right())
        rc.moveRight(bounds.right());
    if (rc.bottom() > bounds.bottom())
        rc.moveBottom(bounds.bottom());
    return true;
}

bool SelectItemByText(SComboBox* list, const SStringW& text) {
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetLBText(i) == text)
            return list->SetCurSel(i);
    return false;
}

int ScalePercent(int value, int percent) {
    // Half is added before floor, so halves round up: value 3 at 50 percent gives 2, and -3 gives
    // -1.
    return static_cast<int>(std::floor(float(value) * float(percent) / 100.f + 0.5f));
}

bool BringWindowToFront(HWND hwnd) {
    // A handle that is not a window, or not a kit host, gives false.
    SHostWnd* host = IsWindow(hwnd) ? SHostWnd::FromHwnd(hwnd) : nullptr;
    if (!host)
        return false;
    host->BringToFront();
    return true;
}

int SetEditTextKeepSelection(SEdit* edit, const SStringW& text) {
    if (!edit)
        return 0;
    int start = 0, end = 0;
    // The selection is read before the new text replaces the old one.
    edit->GetSel(start, end);
    edit->SetWindowText(text);
    edit->SetToolTipText(text);
    if (!edit->IsFocused())
        return 0;
    // An empty selection at 0, such as the caret at the start, becomes the whole new text.
    if (start == end && start == 0)
        end = static_cast<int>(text.size());
    edit->SetSel(start, end);
    return 1;
}
