/*
 * Multi-column list with a selection model in the adapter. A left press chooses one of four
 * gestures: extend with Shift, toggle with Ctrl, a possible drag of an already selected row, or a
 * band selection from an empty or unselected point. Moves then feed hover, tool tips, the band
 * rectangle or the drag. A release either moves the selected rows to the drop position, turns a
 * press held without a move into a click, or ends the band. The adapter is told when the gesture
 * ends. Keys move the single current row m_sel through SetSel, which fires a cancellable changing
 * event and then a changed event. Painting overlays the row dividers, the band and the drop line,
 * with the base's scroll bars drawn last.
 */
#include "view/SMCListViewEx.h"

#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/SKitClock.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kFullAlpha = 255;

} // namespace

SMCListViewEx::SMCListViewEx() {
    SetScrollUpdateInterval(kScrollUpdateMs);
    RegisterEventName(L"on_listview_select_changing", EVT_LV_SELCHANGING);
    // Names the two selection events so they can be bound by name.
    RegisterEventName(L"on_listview_select_changed", EVT_LV_SELCHANGED);
}

bool SMCListViewEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SApplication* app = SApplication::Instance();
    if (name == L"colorSwapLine" || name == L"colorDropBk") {
        SColor colour = 0;
        // An empty or unresolvable colour is refused and leaves the old colour.
        if (value.empty() || !app->ResolveColor(value, colour))
            return false;
        (name == L"colorSwapLine" ? m_swapLine : m_dropBk) = colour;
    } else if (name == L"dropBkAlpha") {
        // Clamped, so 300 becomes 255 and -5 becomes 0.
        m_dropBkAlpha = std::clamp(ParseInteger(value), 0, kFullAlpha);
    } else if (name == L"droplineheight") {
        m_dropLineHeight = ParseInteger(value);
    } else if (name == L"hotTrack") {
        m_hotTrack = ParseInteger(value);
    } else if (name == L"wantTab") {
        m_wantTab = ParseInteger(value);
    } else if (name == L"canSwapItem") {
        m_canSwap = ParseInteger(value);
    } else if (name == L"dividerSkin") {
        m_dividerSkin = app->GetSkin(value);
    } else {
        return SMCListView::SetAttribute(name, value, loading);
    }
    if (!loading)
        Invalidate();
    return true;
}

void SMCListViewEx::SetSel(int index) {
    // Only indices from the count up are refused; -1 (no row) is allowed.
    if (!GetAdapter() || index >= GetCount())
        return;
    const int old = m_sel;
    m_sel = index;
    // The adapter takes the new row before the changing event, so its handlers already see it.
    GetAdapter()->SetCurSel(index);
    EventLVSelChanging changing(this, old, index);
    FireEvent(changing);
    if (changing.bCancel) {
        // Both go back, so the adapter never keeps a row the list refused.
        m_sel = old;
        GetAdapter()->SetCurSel(old);
        return;
    }
    // The changing event fires even for the same row, but nothing is redrawn and no changed event
    // follows.
    if (index == old)
        return;
    if (SItemPanel* panel = GetPanel(old))
        panel->SetCheck(false);
    if (SItemPanel* panel = GetPanel(index))
        panel->SetCheck(true);
    Invalidate();
    EventLVSelChanged changed(this, old, index);
    FireEvent(changed);
}

void SMCListViewEx::OnClientLButtonDown(const QPoint& pt) {
    IMcAdapter* adapter = GetAdapter();
    if (!adapter)
        return;
    const int row = IndexAt(pt);
    SetHover(row);
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    // A drag is possible only for a plain press on a row that is already selected, and only when
    // swapping is allowed.
    const bool mayDrag = !(mods & (Qt::ShiftModifier | Qt::ControlModifier)) && row >= 0 &&
                         adapter->IsSelected(row) && m_canSwap;
    // A press that may start a drag reaches the row only as the click of a
    // release without a move.
    if (!mayDrag)
        PressRow(pt);
    SetFocus();
    m_buttonDown = true;
    if (mods & Qt::ShiftModifier) {
        // The press time is kept here too; OnClientMouseMove requires a non-zero m_pressTime
        // before a drag can start.
        m_pressTime = KitClock().NowMs();
        adapter->ExtendTo(row);
        adapter->EndGesture();
    } else if (mods & Qt::ControlModifier) {
        adapter->Toggle(row);
        if (SItemPanel* panel = GetPanel(row))
            panel->SetCheck(adapter->IsSelected(row));
        adapter->EndGesture();
    } else if (mayDrag) {
        m_pressTime = KitClock().NowMs();
        m_pressRow = row;
        // No drag yet: it begins only once the button has been held past kDragDelayMs and the
        // pointer moves.
        m_dragging = m_moved = false;
    } else {
        adapter->SelectOnly(row);
        SetSel(row); // on empty space no row is current
        m_band = true;
        // The band starts as a point at the press and grows with later moves.
        m_bandStart = m_bandPoint = pt;
    }
    Invalidate();
}

void SMCListViewEx::OnClientMouseMove(const QPoint& pt) {
    if (!GetAdapter())
        return;
    SetHover(IndexAt(pt));
    UpdateTip(pt);
    if (m_buttonDown && m_pressTime != 0 && !m_dragging && m_canSwap &&
        KitClock().NowMs() - m_pressTime > kDragDelayMs)
        m_dragging = true;
    if (!m_dragging)
        if (SItemPanel* panel = GetPanel(m_hover))
            panel->OnMouseMove(pt);
    if (!m_buttonDown)
        return;
    if (m_band) {
        m_bandPoint = pt;
        GetAdapter()->ExtendTo(IndexAt(
            QPoint(pt.x(), std::clamp(pt.y(), GetRowsRect().top(), GetRowsRect().bottom()))));
        m_beyondTop = pt.y() < GetRowsRect().top();
        m_beyondBottom = pt.y() > GetRowsRect().bottom();
        SetTimer(kBandTimer, kBandTimerMs);
        Invalidate();
    }
    if (m_dragging) {
        m_moved = true;
        const int row = IndexAt(pt);
        if (row >= 0)
            m_dropAbove = pt.y() < GetItemRect(row).center().y();
        if (pt.y() > GetRowsRect().bottom())
            ScrollLines(1);
        else if (pt.y() < GetRowsRect().top())
            ScrollLines(-1);
        Invalidate();
    }
}

void SMCListViewEx::OnClientLButtonUp(const QPoint& pt) {
    IMcAdapter* adapter = GetAdapter();
    m_buttonDown = false;
    if (!adapter)
        return;
    const bool pressedSelected = m_pressTime != 0 && m_pressRow >= 0;
    if (!(QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        m_pressTime = 0;
    const int row = IndexAt(pt);
    SetHover(row);
    if (m_dragging && m_moved) {
        // A drop in the lower half goes after the row. For example, a release over row 4's lower
        // half moves the selection to 5, and a release off every row gives -1.
        adapter->MoveSelected(row < 0 ? -1 : row + (m_dropAbove ? 0 : 1));
        Refresh();
    } else if (pressedSelected && row >= 0) {
        ClickRow(row, pt); // held without a move: a plain click on the row
    }
    m_dragging = m_moved = false;
    m_pressRow = -1;
    if (m_band)
        EndBand();
    // Last: a click in the row may refill the list.
    if (SItemPanel* panel = GetPanel(m_hover))
        panel->OnLButtonUp(pt);
}

void SMCListViewEx::ClickRow(int index, const QPoint& pt) {
    PressRow(pt); // the release then reaches the row as usual
    SetFocus();
    // SelectOnly runs before SetSel, so the adapter holds only this row when the events fire.
    GetAdapter()->SelectOnly(index);
    SetSel(index);
}

void SMCListViewEx::PressRow(const QPoint& pt) {
    if (SItemPanel* panel = GetPanel(m_hover))
        panel->OnLButtonDown(pt);
}

void SMCListViewEx::EndBand() {
    m_band = false;
    KillTimer(kBandTimer);
    Invalidate();
    // The adapter's gesture ends after the band is gone from the screen.
    GetAdapter()->EndGesture();
}

void SMCListViewEx::SetHover(int index) {
    // Same row: no leave or hover is sent.
    if (index == m_hover)
        return;
    if (SItemPanel* old = GetPanel(m_hover))
        old->OnMouseLeave();
    m_hover = index;
    if (SItemPanel* now = GetPanel(index))
        now->OnMouseHover();
    Invalidate();
}

void SMCListViewEx::OnMouseHover() {
    m_tipSource = nullptr; // the host has just given the list's own tip
    SMCListView::OnMouseHover();
}

void SMCListViewEx::OnMouseLeave() {
    // Clearing the hover also sends the last row its leave. Forgetting the tip source makes the
    // next move set the tip again.
    SetHover(-1);
    m_tipSource = nullptr;
    SMCListView::OnMouseLeave();
}

void SMCListViewEx::UpdateTip(const QPoint& pt) {
    IToolTip* tip = GetHost() ? GetHost()->GetToolTip() : nullptr;
    if (!tip)
        return;
    // The innermost window of the hovered row with a tip, else the row's own.
    SWindow* source = nullptr;
    if (SItemPanel* panel = GetPanel(m_hover))
        for (SWindow* w = panel->HitTest(pt); w && !source;
             w = w == panel ? nullptr : w->GetParent())
            if (!w->GetToolTipText().empty())
                source = w;
    // Row windows are reused as the list scrolls: the same window may now show another row.
    if (source == m_tipSource && (!source || m_hover == m_tipRow))
        return;
    m_tipSource = source;
    m_tipRow = m_hover;
    // The tip id is this list's address cut to 32 bits plus the row number offset by 1. Row 0 thus
    // gets 1, kept apart from the list's own tip, which uses 0.
    const auto self = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this));
    if (source)
        tip->UpdateTip({self, std::uint32_t(m_hover) + 1}, source->GetWindowRect(),
                       source->GetToolTipText(), GetHost()->GetScale());
    else if (!GetToolTipText().empty())
        tip->UpdateTip({self, 0}, GetWindowRect(), GetToolTipText(), GetHost()->GetScale());
    else
        tip->ClearTip();
}

bool SMCListViewEx::OnKeyDown(int key, const QString& text) {
    if (!GetAdapter())
        return false;
    SItemPanel* panel = GetPanel(m_sel);
    // With wantTab, the selected row's panel sees every key first and can claim it.
    if (m_wantTab && panel && panel->OnKeyDown(key, text))
        return true;
    const int last = GetCount() - 1;
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false; // the window's own: its cancel and default buttons
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true; // the list asks for the arrows: they are no window's accelerators
    case Qt::Key_Down:
        // On an empty list last is -1, and MoveSel ignores it. From no row (-1), Up goes to 0.
        MoveSel(std::min(m_sel + 1, last));
        return true;
    case Qt::Key_Up:
        MoveSel(std::max(m_sel - 1, 0));
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
        key == Qt::Key_Home ? SetScrollPos(0) : ScrollPages(-1);
        // The page is scrolled first, so the new current row is the one now at the top (or, below,
        // at the bottom).
        MoveSel(GetTopIndex());
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_End:
        key == Qt::Key_End ? SetScrollPos(GetMaxScrollPos()) : ScrollPages(1);
        MoveSel(GetBottomIndex());
        return true;
    default:
        break;
    }
    // Characters are the selected row's, never the window's accelerators.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        // With wantTab the panel already had this key above, so it is not given a second time.
        if (panel && !m_wantTab)
            panel->OnKeyDown(key, text);
        return true;
    }
    // Other keys are claimed only when the list wants tabs.
    return m_wantTab != 0;
}

void SMCListViewEx::MoveSel(int index) {
    if (index < 0)
        return;
    SetSel(index);
    // Scrolls to m_sel, not index, so after a cancelled change the row kept is the one shown.
    EnsureVisible(m_sel);
}

void SMCListViewEx::OnKillFocus() {
    // Losing focus drops any press, drag or band, so no gesture carries over to a later click.
    m_dragging = m_moved = m_buttonDown = false;
    m_pressTime = 0;
    if (m_band && GetAdapter())
        EndBand();
    // Killed even with no band running, so a leftover timer cannot keep scrolling.
    KillTimer(kBandTimer);
    // The row's focused child is saved here and given back by OnSetFocus.
    if (SItemPanel* panel = GetPanel(m_sel))
        panel->SaveFocus();
    SMCListView::OnKillFocus();
}

void SMCListViewEx::OnSetFocus() {
    if (SItemPanel* panel = GetPanel(m_sel))
        panel->RestoreFocus();
    SMCListView::OnSetFocus();
}

void SMCListViewEx::OnTimer(int id) {
    if (id != kBandTimer)
        return SMCListView::OnTimer(id);
    // Each tick scrolls one line while the band pointer is past an edge; a pointer inside the rows
    // does nothing.
    if (m_beyondBottom)
        ScrollLines(1);
    else if (m_beyondTop)
        ScrollLines(-1);
}

QRect SMCListViewEx::BandRect() const {
    // Normalised, so a band dragged up or left still has a positive size, and it is cut to the
    // rows.
    return QRect(m_bandStart, m_bandPoint).normalized().intersected(GetRowsRect());
}

void SMCListViewEx::OnPaintOver(QPainter& p) {
    if (m_dividerSkin && DividerPx() > 0 && GetCount() > 0) {
        p.save();
        p.setClipRect(GetRowsRect(), Qt::IntersectClip);
        for (int i = GetTopIndex(); i <= GetBottomIndex(); ++i) {
            const QRect row = GetItemRect(i);
            // Each divider is DividerPx tall, directly under its row, and clipped to the rows
            // area.
            m_dividerSkin->Draw(p, QRect(row.left(), row.bottom() + 1, row.width(), DividerPx()), 0,
                                GetScale());
        }
        p.restore();
    }
    if (m_band) {
        QColor fill = ToQColor(m_dropBk);
        if (m_dropBkAlpha != kFullAlpha)
            fill.setAlpha(fill.alpha() * m_dropBkAlpha / 256);
        const QRect band = BandRect();
        p.fillRect(band, fill);
        p.setPen(QPen(ToQColor(m_dropBk), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
    if (m_dragging && m_hover >= 0) {
        const QRect row = GetItemRect(m_hover);
        // Above: the line starts at the row's top. Below: it ends at the row's bottom edge,
        // m_dropLineHeight tall.
        const int y = m_dropAbove ? row.top() : row.bottom() + 1 - m_dropLineHeight;
        p.fillRect(QRect(row.left(), y, row.width(), m_dropLineHeight).intersected(GetRowsRect()),
                   ToQColor(m_swapLine));
    }
    SMCListView::OnPaintOver(p); // the bars over the rows
}
