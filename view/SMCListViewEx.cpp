#include "view/SMCListViewEx.h"

#include "kit/SApplication.h"
#include "kit/SKitClock.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kFullAlpha = 255;

} // namespace

SMCListViewEx::SMCListViewEx() {
    RegisterEventName(L"on_listview_select_changing", EVT_LV_SELCHANGING);
    RegisterEventName(L"on_listview_select_changed", EVT_LV_SELCHANGED);
}

bool SMCListViewEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    SApplication* app = SApplication::Instance();
    if (name == L"colorSwapLine" || name == L"colorDropBk") {
        SColor colour = 0;
        if (value.empty() || !app->ResolveColor(value, colour))
            return false;
        (name == L"colorSwapLine" ? m_swapLine : m_dropBk) = colour;
    } else if (name == L"dropBkAlpha") {
        m_dropBkAlpha = std::clamp(ParseInteger(value), 0, kFullAlpha);
    } else if (name == L"droplineheight") {
        m_dropLineHeight = ParseInteger(value);
    } else if (name == L"hotTrack") {
        m_hotTrack = ParseInteger(value);
    } else if (name == L"wantTab") {
        m_wantTab = ParseInteger(value);
    } else if (name == L"canSwapItem") {
        m_canSwap = ParseInteger(value);
    } else if (name == L"hscrollshow") {
        m_hscrollShow = ParseBoolAttr(value);
    } else if (name == L"vscrollshow") {
        m_vscrollShow = ParseBoolAttr(value);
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
    if (!GetAdapter() || index >= GetCount())
        return;
    const int old = m_sel;
    m_sel = index;
    GetAdapter()->SetCurSel(index);
    EventLVSelChanging changing(this, old, index);
    FireEvent(changing);
    if (changing.bCancel) {
        // Both go back, so the adapter never keeps a row the list refused.
        m_sel = old;
        GetAdapter()->SetCurSel(old);
        return;
    }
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

void SMCListViewEx::OnLButtonDown(const QPoint& pt) {
    IMcAdapter* adapter = GetAdapter();
    if (!adapter)
        return;
    SetFocus();
    m_buttonDown = true;
    const int row = IndexAt(pt);
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (mods & Qt::ShiftModifier) {
        m_pressTime = KitClock().NowMs();
        adapter->ExtendTo(row);
        adapter->EndGesture();
    } else if (mods & Qt::ControlModifier) {
        adapter->Toggle(row);
        if (SItemPanel* panel = GetPanel(row))
            panel->SetCheck(adapter->IsSelected(row));
        adapter->EndGesture();
    } else if (row >= 0 && adapter->IsSelected(row) && m_canSwap) {
        m_pressTime = KitClock().NowMs();
        m_pressRow = row;
        m_dragging = m_moved = false;
    } else {
        adapter->SelectOnly(row);
        if (row >= 0)
            SetSel(row);
        m_band = true;
        m_bandStart = m_bandPoint = pt;
    }
    Invalidate();
}

void SMCListViewEx::OnMouseMove(const QPoint& pt) {
    if (!GetAdapter())
        return;
    SetHover(IndexAt(pt));
    if (!m_buttonDown)
        return;
    if (m_pressTime != 0 && !m_dragging && m_canSwap &&
        KitClock().NowMs() - m_pressTime > kDragDelayMs)
        m_dragging = true;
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

void SMCListViewEx::OnLButtonUp(const QPoint& pt) {
    IMcAdapter* adapter = GetAdapter();
    m_buttonDown = false;
    if (!adapter)
        return;
    const bool pressedSelected = m_pressTime != 0 && m_pressRow >= 0;
    if (!(QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        m_pressTime = 0;
    const int row = IndexAt(pt);
    if (m_dragging && m_moved) {
        adapter->MoveSelected(row < 0 ? -1 : row + (m_dropAbove ? 0 : 1));
        Refresh();
    } else if (pressedSelected && row >= 0) {
        ClickRow(row, pt); // held without a move: a plain click on the row
    }
    m_dragging = m_moved = false;
    m_pressRow = -1;
    if (m_band)
        EndBand();
}

void SMCListViewEx::ClickRow(int index, const QPoint& pt) {
    if (SItemPanel* panel = GetPanel(index)) {
        panel->OnLButtonDown(pt);
        panel->OnLButtonUp(pt);
    }
    GetAdapter()->SelectOnly(index);
    SetSel(index);
}

void SMCListViewEx::EndBand() {
    m_band = false;
    KillTimer(kBandTimer);
    Invalidate();
    GetAdapter()->EndGesture();
}

void SMCListViewEx::SetHover(int index) {
    if (index == m_hover)
        return;
    if (SItemPanel* old = GetPanel(m_hover))
        old->OnMouseLeave();
    m_hover = index;
    if (SItemPanel* now = GetPanel(index))
        now->OnMouseHover();
    Invalidate();
}

void SMCListViewEx::OnMouseLeave() {
    SetHover(-1);
}

bool SMCListViewEx::OnKeyDown(int key, const QString& text) {
    if (!GetAdapter())
        return false;
    if (m_wantTab)
        if (SItemPanel* panel = GetPanel(m_sel); panel && panel->OnKeyDown(key, text))
            return true;
    const int last = GetCount() - 1;
    switch (key) {
    case Qt::Key_Down:
        SetSel(std::min(m_sel + 1, last));
        return true;
    case Qt::Key_Up:
        SetSel(std::max(m_sel - 1, 0));
        return true;
    case Qt::Key_Home:
        SetScrollPos(0);
        SetSel(last >= 0 ? 0 : -1);
        return true;
    case Qt::Key_End:
        SetScrollPos(GetMaxScrollPos());
        SetSel(last);
        return true;
    default:
        return false;
    }
}

void SMCListViewEx::OnKillFocus() {
    m_dragging = m_moved = m_buttonDown = false;
    m_pressTime = 0;
    if (m_band && GetAdapter())
        EndBand();
    KillTimer(kBandTimer);
    SMCListView::OnKillFocus();
}

void SMCListViewEx::OnTimer(int id) {
    if (id != kBandTimer)
        return SMCListView::OnTimer(id);
    if (m_beyondBottom)
        ScrollLines(1);
    else if (m_beyondTop)
        ScrollLines(-1);
}

QRect SMCListViewEx::BandRect() const {
    return QRect(m_bandStart, m_bandPoint).normalized().intersected(GetRowsRect());
}

void SMCListViewEx::OnPaintOver(QPainter& p) {
    if (m_dividerSkin && DividerPx() > 0)
        for (int i = 0; i < GetCount(); ++i)
            if (SItemPanel* panel = GetPanel(i)) {
                const QRect row = panel->GetWindowRect();
                m_dividerSkin->Draw(p,
                                    QRect(row.left(), row.bottom() + 1, row.width(), DividerPx()),
                                    0, GetScale());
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
        const int y = m_dropAbove ? row.top() : row.bottom() + 1 - m_dropLineHeight;
        p.fillRect(QRect(row.left(), y, row.width(), m_dropLineHeight).intersected(GetRowsRect()),
                   ToQColor(m_swapLine));
    }
}
