#pragma once
// Edit field. An editable field embeds a Qt line edit; a read-only one paints its
// text. Only text typed by the user fires EVT_RE_NOTIFY (EN_CHANGE), and only
// when the change mask asks for it; text written by code fires nothing. A text
// too wide for the field shows its start whenever the field is not being typed
// in: text written by code while it lacks the focus, and any text once it
// loses the focus. The maximum length ("maxBuf") limits typing only: text
// written by code shows whole, and typing never lengthens a text past the
// maximum, though it may edit a longer written text in place. Typing keeps
// the field's undo history: Ctrl+Z brings back what it changed.
#include "kit/SWindow.h"

#include <QLineEdit>
#include <QPointer>

class STypingRule;

class SEdit : public SWindow {
    SKIT_CLASS(SEdit, SWindow, L"edit")
public:
    SEdit();
    ~SEdit() override;
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    SStringW GetWindowText() const override;
    void SetWindowText(const SStringW& text) override;
    void SetEventMask(unsigned mask) { m_eventMask = mask; }
    unsigned GetEventMask() const { return m_eventMask; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsFocusable() const override { return !m_readOnly; }
    // Selection as character positions [start, end).
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    bool IsFocused() const override;
    // Gives the embedded line edit the keyboard focus as well.
    void SetFocus() override;
    QWidget* KeyboardWidget() const override;
    void FocusForTyping(bool forward) override;
    QLineEdit* LineEdit() const { return m_edit; }
    // The widest text, in pixels of the field's font, that the field shows
    // whole: its room inside the insets less what the line edit keeps free
    // beside the text (its margins and the caret).
    int TextRoom() const;
    // As if the user typed: replaces the text and notifies (for tests and key routing).
    void SimulateUserInput(const SStringW& text);

protected:
    void OnHostGeometry() override;
    void OnVisibleChanged() override { OnHostGeometry(); }
    void OnPaint(QPainter& p) override;
    void OnScaleChanged() override;
    void OnKillFocus() override;

    void OnContextMenu(const QPoint& pt) override;

private:
    void EnsureLineEdit();
    bool ShouldShowLineEdit() const;
    void ShowLineEdit(bool show);
    void ApplyEditOptions();
    // The line edit's maximum becomes the limit, or the length of a longer
    // text it holds; its text stays. Not for typing: it clears the undo history.
    void FitLengthLimit();
    // The maximum for a text of this length: the limit, or the length when longer.
    int LengthLimitFor(int length) const;
    // Writes the text whole, silently, as code does.
    void WriteText(const QString& text);
    void OnUserEdited();

    QPointer<QLineEdit> m_edit;
    QPointer<STypingRule> m_rule; // owned by m_edit
    bool m_readOnly = false;
    bool m_numberOnly = false;
    int m_maxLength = 0;
    unsigned m_eventMask = 0;
};
