#include "kit/SCheckBox.h"

#include <QPainter>

int SCheckBox::GetState() const {
    return SWindow::GetState() + (IsChecked() ? 4 : 0);
}

void SCheckBox::OnLButtonUp(const QPoint& pt) {
    bool clicked = m_pushed && GetWindowRect().contains(pt);
    SWindow::OnLButtonUp(pt);
    if (clicked) {
        OnUserClick();
        FireCommand();
    }
}

QSize SCheckBox::GetDesiredSize(int wLimit, int hLimit) const {
    QSize box = GetSkin() ? GetSkin()->Size(GetScale()) : QSize();
    QSize text = MeasureTextSize(GetWindowText());
    QSize own = SWindow::GetDesiredSize(wLimit, hLimit);
    if (GetAttribute(L"size").empty() && GetAttribute(L"width").empty())
        own.setWidth(box.width() + DpToPx(6, GetScale()) + text.width());
    return own.expandedTo(QSize(0, std::max(box.height(), text.height())));
}

void SCheckBox::OnPaint(QPainter& p) {
    QRect rc = GetClientRect();
    QSize box = GetSkin() ? GetSkin()->Size(GetScale()) : QSize();
    if (GetSkin()) {
        QRect r(rc.left(), rc.top() + (rc.height() - box.height()) / 2, box.width(), box.height());
        GetSkin()->Draw(p, r, GetState(), GetScale());
    }
    DrawText(p, rc.adjusted(box.width() + DpToPx(6, GetScale()), 0, 0, 0), GetWindowText());
}

void SRadioBox::SetCheck(bool checked) {
    if (checked && GetParent())
        for (auto& sibling : GetParent()->Children())
            if (sibling.get() != this && sibling->IsClass(GetClassName()))
                sibling->SetCheck(false);
    SCheckBox::SetCheck(checked);
}
