/*
 * Checks and radios turn a release inside the control, or a key in a dialog, into Click, which
 * changes the check and then fires the command. Painting and sizing share one layout: the skin's
 * box at the left, a 6 dp gap, then the text. Radios find their group by walking the whole window
 * tree from its top, so SetCheck and the arrow keys reach radios under any parent.
 */
#include "kit/SCheckBox.h"

#include <QPainter>
#include <algorithm>
#include <functional>

int SCheckBox::GetState() const {
    // A checked box adds 4 to the base state, so base state 1 checked becomes skin state 5.
    return SWindow::GetState() + (IsChecked() ? 4 : 0);
}

void SCheckBox::Click() {
    OnUserClick();
    FireCommand();
}

void SCheckBox::OnLButtonUp(const QPoint& pt) {
    bool clicked = m_pushed && GetWindowRect().contains(pt);
    SWindow::OnLButtonUp(pt);
    if (clicked)
        Click();
}

bool SCheckBox::OnKeyDown(int key, const QString&) {
    if (key != Qt::Key_Space || !IsTabStop())
        return false;
    Click();
    return true;
}

QSize SCheckBox::BoxSize() const {
    return GetSkin() ? GetSkin()->Size(GetScale()) : QSize();
}

QSize SCheckBox::GetDesiredSize(int wLimit, int hLimit) const {
    QSize box = BoxSize();
    QSize text = MeasureTextSize(GetWindowText());
    QSize own = SWindow::GetDesiredSize(wLimit, hLimit);
    // The width fits box, gap and text only when neither size nor width is given; the height
    // always grows to the taller of box and text.
    if (GetAttribute(L"size").empty() && GetAttribute(L"width").empty())
        own.setWidth(box.width() + DpToPx(6, GetScale()) + text.width());
    return own.expandedTo(QSize(0, std::max(box.height(), text.height())));
}

QRect SCheckBox::FocusMarkRect() const {
    const QRect rc = GetClientRect();
    const QSize box = BoxSize();
    const QSize text = MeasureTextSize(GetWindowText());
    const int room = DpToPx(4, GetScale()); // before the box and after the text
    const int width = std::min(rc.width(), box.width() + DpToPx(6, GetScale()) + text.width());
    const int height = std::max(box.height(), text.height());
    // Starts room px left of the box and spans the box, gap and text up to the client width, plus
    // room on each side, centred vertically like the box.
    return QRect(rc.left() - room, rc.top() + (rc.height() - height) / 2, width + 2 * room, height);
}

void SCheckBox::OnPaint(QPainter& p) {
    QRect rc = GetClientRect();
    QSize box = BoxSize();
    if (GetSkin()) {
        QRect r(rc.left(), rc.top() + (rc.height() - box.height()) / 2, box.width(), box.height());
        GetSkin()->Draw(p, r, GetState(), GetScale());
    }
    DrawText(p, rc.adjusted(box.width() + DpToPx(6, GetScale()), 0, 0, 0), GetWindowText());
}

bool SRadioBox::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"group")
        return SCheckBox::SetAttribute(name, value, loading);
    m_group = value;
    return true;
}

bool SRadioBox::InGroupWith(const SWindow* other) const {
    if (!other || other == this || !other->IsClass(GetClassName()))
        return false;
    const auto* radio = static_cast<const SRadioBox*>(other);
    if (!m_group.empty())
        return radio->m_group == m_group;
    // Without a group name, only radios of the same parent that also lack one count.
    return radio->m_group.empty() && radio->GetParent() == GetParent();
}

std::vector<SRadioBox*> SRadioBox::Group() {
    SWindow* top = this;
    while (top->GetParent())
        top = top->GetParent();
    std::vector<SRadioBox*> group;
    std::function<void(SWindow*)> collect = [&](SWindow* w) {
        if (w == this || InGroupWith(w))
            group.push_back(static_cast<SRadioBox*>(w));
        for (const auto& child : w->Children())
            collect(child.get());
    };
    collect(top);
    return group;
}

void SRadioBox::SetCheck(bool checked) {
    // The others are cleared through SCheckBox::SetCheck, so clearing them does not search their
    // groups again.
    if (checked)
        for (SRadioBox* other : Group())
            if (other != this)
                other->SCheckBox::SetCheck(false);
    SCheckBox::SetCheck(checked);
}

bool SRadioBox::OnKeyDown(int key, const QString& text) {
    const int step = key == Qt::Key_Left || key == Qt::Key_Up      ? -1
                     : key == Qt::Key_Right || key == Qt::Key_Down ? 1
                                                                   : 0;
    if (step == 0 || !IsTabStop())
        return SCheckBox::OnKeyDown(key, text);
    std::vector<SRadioBox*> group = Group();
    // Round the ones the user can reach, from this one.
    std::erase_if(group, [this](SRadioBox* r) {
        return r != this && (!r->IsVisible(true) || r->IsDisabled(true));
    });
    const auto at = std::find(group.begin(), group.end(), this);
    const int count = int(group.size());
    // Adding count before the modulo wraps past either end: at index 0 of 3 with step -1, (0 - 1 +
    // 3) % 3 = 2.
    SRadioBox* next = group[size_t((int(at - group.begin()) + step + count) % count)];
    next->SetFocus();
    next->Click();
    return true;
}
