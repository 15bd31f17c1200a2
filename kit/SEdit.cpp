#include "kit/SEdit.h"

#include "kit/SHostWnd.h"
#include "kit/STypingRule.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {
// What QLineEdit keeps free on each side of its text, and for its caret.
constexpr int kLineEditMargin = 2;
constexpr int kCaretWidth = 1;
// QLineEdit's own maximum, which is no limit.
constexpr int kNoLengthLimit = 32767;
} // namespace

SEdit::SEdit() = default;

SEdit::~SEdit() {
    delete m_edit;
}

bool SEdit::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"readonly" || name == L"readOnly")
        m_readOnly = value != L"0";
    else if (name == L"number")
        m_numberOnly = value != L"0";
    else if (name == L"maxBuf")
        m_maxLength = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    else if (name == L"wantChange")
        m_eventMask = value != L"0" ? m_eventMask | ENM_CHANGE : m_eventMask & ~ENM_CHANGE;
    else
        return SWindow::SetAttribute(name, value, loading);
    if (!loading)
        EnsureLineEdit();
    ApplyEditOptions();
    if (m_edit && name == L"maxBuf")
        FitLengthLimit();
    return true;
}

void SEdit::EnsureLineEdit() {
    SHostWnd* host = GetHost();
    if (m_edit || m_readOnly || !host || !host->Widget())
        return;
    m_edit = new QLineEdit(host->Widget());
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this] { OnUserEdited(); });
    QObject::connect(
        m_edit, &QLineEdit::customContextMenuRequested, m_edit,
        [this](const QPoint& pt) { OnContextMenu(m_edit->mapTo(m_edit->window(), pt)); });
    FollowKeyboardFocus(m_edit);
    m_rule = new STypingRule(m_edit);
    WriteText(ToQ(SWindow::GetWindowText()));
    ApplyEditOptions();
}

void SEdit::OnContextMenu(const QPoint& pt) {
    EventCtxMenu evt(this, pt);
    FireEvent(evt);
    if (evt.bCancel || !m_edit)
        return;
    std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu());
    m_rule->TakeMenu(*menu);
    menu->exec(m_edit->mapToGlobal(pt - m_edit->pos()));
}

void SEdit::ApplyEditOptions() {
    if (!m_edit)
        return;
    ShowLineEdit(ShouldShowLineEdit());
    m_edit->setReadOnly(m_readOnly);
    m_rule->SetNumbersOnly(m_numberOnly);
    m_rule->SetMaxLength(m_maxLength);
    m_edit->setFont(GetFont());
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text, ToQColor(GetTextColor()));
    m_edit->setPalette(pal);
}

int SEdit::LengthLimitFor(int length) const {
    return m_maxLength > 0 ? std::max(m_maxLength, length) : kNoLengthLimit;
}

void SEdit::FitLengthLimit() {
    // Qt cuts every text to its maximum, one set by code too: the maximum
    // stays at a longer text written by code, and so cuts what is pasted
    // into a field at its limit. Setting it writes the text again and clears
    // the undo history, so typing leaves it alone: the typing rule limits a
    // text shortened by typing.
    const int limit = LengthLimitFor(int(m_edit->text().size()));
    if (m_edit->maxLength() == limit)
        return;
    // A new maximum sets the text again, which puts the caret at its end.
    const int caret = m_edit->cursorPosition();
    m_rule->Pass([&] { m_edit->setMaxLength(limit); });
    m_edit->setCursorPosition(caret);
}

void SEdit::WriteText(const QString& text) {
    // The maximum first, so the text is never cut; setText fires no
    // textEdited, so code writes stay silent.
    m_rule->Pass([&] {
        m_edit->setMaxLength(LengthLimitFor(int(text.size())));
        m_edit->setText(text);
    });
}

void SEdit::OnScaleChanged() {
    ApplyEditOptions();
    SWindow::OnScaleChanged();
}

void SEdit::OnHostGeometry() {
    // Made at the first layout, once the attributes say whether it is read-only.
    EnsureLineEdit();
    if (!m_edit)
        return;
    const bool show = ShouldShowLineEdit();
    ShowLineEdit(show);
    if (!show)
        return;
    int in[4];
    GetInset(in);
    QRect r = GetClientRect().adjusted(in[0], in[1], -in[2], -in[3]);
    m_edit->setGeometry(r);
    const QRect visible = VisiblePart();
    if (visible.contains(r))
        m_edit->clearMask();
    else
        m_edit->setMask(QRegion(visible.translated(-r.topLeft())));
    if (IsDisabled(true))
        LetGoOfKeyboard(m_edit);
    m_edit->setEnabled(!IsDisabled(true));
}

bool SEdit::ShouldShowLineEdit() const {
    return !m_readOnly && IsVisible(true) && !VisiblePart().isEmpty();
}

void SEdit::ShowLineEdit(bool show) {
    if (!show)
        LetGoOfKeyboard(m_edit);
    m_edit->setVisible(show);
}

SStringW SEdit::GetWindowText() const {
    return m_edit ? FromQ(m_edit->text()) : SWindow::GetWindowText();
}

void SEdit::SetWindowText(const SStringW& text) {
    SWindow::SetWindowText(text);
    if (!m_edit)
        return;
    // The text it already holds is not written again: a write would drop the
    // caret and the undo history of what was typed, as in a field that code
    // writes back on every change.
    const QString q = ToQ(text);
    if (m_edit->text() != q)
        WriteText(q);
    // The caret, and so the part shown, stays at the end only while typing.
    if (!m_edit->hasFocus())
        m_edit->home(false);
}

void SEdit::OnUserEdited() {
    SWindow::SetWindowText(FromQ(m_edit->text()));
    if (m_eventMask & ENM_CHANGE) {
        EventRENotify evt(this, EN_CHANGE);
        FireEvent(evt);
    }
}

void SEdit::SimulateUserInput(const SStringW& text) {
    if (!m_edit || m_readOnly)
        return;
    QString q = ToQ(text);
    if (m_maxLength > 0)
        q.truncate(m_maxLength);
    int pos = 0;
    if (m_rule->validate(q, pos) == QValidator::Invalid)
        return;
    WriteText(q);
    OnUserEdited();
}

void SEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (!m_edit)
        return;
    if (m_edit->hasSelectedText()) {
        start = m_edit->selectionStart();
        end = m_edit->selectionEnd();
    } else {
        start = end = m_edit->cursorPosition();
    }
}

void SEdit::SetSel(int start, int end) {
    if (m_edit)
        m_edit->setSelection(start, end - start);
}

void SEdit::OnKillFocus() {
    if (m_edit)
        m_edit->home(false);
    SWindow::OnKillFocus();
}

int SEdit::TextRoom() const {
    int in[4];
    GetInset(in);
    const int inside = GetClientRect().width() - in[0] - in[2];
    if (m_readOnly || !m_edit)
        return inside;
    const QMargins text = m_edit->textMargins();
    return inside - text.left() - text.right() - 2 * kLineEditMargin - kCaretWidth;
}

bool SEdit::IsFocused() const {
    return m_edit ? m_edit->hasFocus() : SWindow::IsFocused();
}

void SEdit::SetFocus() {
    SWindow::SetFocus();
    if (m_edit)
        m_edit->setFocus(Qt::OtherFocusReason);
}

QWidget* SEdit::KeyboardWidget() const {
    return m_readOnly ? nullptr : m_edit.data();
}

void SEdit::FocusForTyping(bool forward) {
    // Selected before the focus arrives: Qt keeps a selection it finds.
    if (m_edit)
        m_edit->selectAll();
    SWindow::FocusForTyping(forward);
}

void SEdit::OnPaint(QPainter& p) {
    DrawBackground(p, GetWindowRect());
    if (m_readOnly || !m_edit)
        DrawText(p, GetClientRect(), SWindow::GetWindowText());
}
