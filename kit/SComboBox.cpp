#include "kit/SComboBox.h"

#include "foundation/TextConvert.h"
#include "kit/SHostWnd.h"

#include <QComboBox>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The style sheet's drop-down part draws no arrow of its own, so the box
// draws a chevron there: with nothing chosen it still reads as a list.
class SArrowComboBox : public QComboBox {
public:
    static constexpr int kArrowArea = 24; // px at the right that open the list

    explicit SArrowComboBox(QWidget* parent) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal half = std::max(3.0, height() / 8.0); // half the chevron's width
        const QPointF centre(width() - kArrowArea / 2.0, height() / 2.0 + half / 4);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-half, -half / 2));
        chevron.lineTo(centre + QPointF(0, half / 2));
        chevron.lineTo(centre + QPointF(half, -half / 2));
        p.setPen(QPen(isEnabled() ? QColor(0x6B, 0x72, 0x80) : QColor(0xC0, 0xC4, 0xCC), 1.6,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    }
};

} // namespace

SComboBox::~SComboBox() {
    delete m_combo;
}

bool SComboBox::OnChildXml(pugi::xml_node node) {
    if (std::string(node.name()) != "items")
        return false;
    for (pugi::xml_node item : node.children("item"))
        m_items.push_back(Utf8ToWide(item.attribute("text").as_string()));
    m_initialSel = node.attribute("curSel").as_int(-1);
    m_cur = m_initialSel < GetCount() ? m_initialSel : -1;
    SyncItems();
    return true;
}

void SComboBox::OnHostAttached(SHostWnd* host) {
    if (!host || !host->Widget() || m_combo)
        return;
    m_combo = new SArrowComboBox(host->Widget());
    // A list view and a styled delegate let the style sheet give the items
    // their padding, height and hover.
    m_combo->setView(new QListView(m_combo));
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox{border:1px solid #d4d6dc;border-radius:4px;padding:0 "
        "28px 0 8px;background:#ffffff;color:#333333;}"
        // Tab brings the keyboard here too: the border shows where it is.
        "QComboBox:hover,QComboBox:focus{border-color:#3b82f6;}"
        "QComboBox:disabled{background:#f5f6f8;color:#9ca3af;}"
        "QComboBox::drop-down{border:none;width:24px;}"
        "QComboBox::down-arrow{image:none;}"
        "QComboBox QAbstractItemView{border:1px solid #d4d6dc;background:#ffffff;outline:0;"
        "padding:2px;}"
        // Without a background of its own a plain item is drawn by the base style, unpadded.
        "QComboBox QAbstractItemView::item{min-height:26px;padding:0 8px;color:#333333;"
        "background:#ffffff;}"
        "QComboBox QAbstractItemView::item:hover{background:#eef4ff;}"
        "QComboBox QAbstractItemView::item:selected{background:#e8f0fe;color:#1f2937;}"));
    QObject::connect(m_combo, qOverload<int>(&QComboBox::activated), m_combo,
                     [this](int index) { OnUserSelect(index); });
    FollowKeyboardFocus(m_combo);
    SyncItems();
}

void SComboBox::SyncItems() {
    if (!m_combo)
        return;
    QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const SStringW& item : m_items)
        m_combo->addItem(ToQ(item));
    m_combo->setCurrentIndex(m_cur);
    ApplyFont();
}

// The list opens in a window of its own, which the box's font does not reach.
void SComboBox::ApplyFont() {
    m_combo->setFont(GetFont());
    m_combo->view()->setFont(GetFont());
}

void SComboBox::OnHostGeometry() {
    if (!m_combo)
        return;
    bool show = IsVisible(true) && !GetWindowRect().isEmpty();
    if (!show || IsDisabled(true))
        LetGoOfKeyboard(m_combo);
    m_combo->setVisible(show);
    if (show)
        m_combo->setGeometry(GetClientRect());
    m_combo->setEnabled(!IsDisabled(true));
}

void SComboBox::OnScaleChanged() {
    if (m_combo)
        ApplyFont();
    SWindow::OnScaleChanged();
}

bool SComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount())
        return false;
    m_cur = index;
    if (m_combo) {
        QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
    Invalidate();
    return true;
}

SStringW SComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[size_t(index)] : SStringW();
}

int SComboBox::InsertItem(int index, const SStringW& text) {
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_items.insert(m_items.begin() + index, text);
    if (m_cur >= index)
        ++m_cur;
    SyncItems();
    return index;
}

void SComboBox::ResetContent() {
    m_items.clear();
    m_cur = -1;
    SyncItems();
}

void SComboBox::OnUserSelect(int index) {
    m_cur = index;
    EventCBSelChange evt(this, index);
    FireEvent(evt);
}

void SComboBox::SimulateUserSelect(int index) {
    if (index < -1 || index >= GetCount())
        return;
    if (m_combo) {
        QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
    OnUserSelect(index);
}

void SComboBox::OnPaint(QPainter& p) {
    // Without an embedded box (no host widget yet) the current text is painted.
    DrawBackground(p, GetWindowRect());
    if (!m_combo)
        DrawText(p, GetClientRect(), GetLBText(m_cur));
}

QSize SComboBox::GetDesiredSize(int wLimit, int hLimit) const {
    QSize own = SWindow::GetDesiredSize(wLimit, hLimit);
    if (m_combo)
        own.setWidth(std::max(own.width(), m_combo->sizeHint().width()));
    return own;
}
