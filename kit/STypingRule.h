#pragma once
// What typing may make of a line edit's text: digits only when asked, and no
// longer than the maximum, or than a longer text the edit holds, which typing
// may edit in place but never lengthen; once typing shortens it, the maximum
// holds again. Qt turns a refused key back through the edit's own undo
// history, which stays whole (a new maximum length would clear it). Changes
// that are not typed pass whole: the edit's undo and redo (its keys and its
// context menu's actions), and what Pass runs, such as a text written by code.
#include <QValidator>

#include <functional>

class QLineEdit;
class QMenu;

class STypingRule : public QValidator {
public:
    // Installed as the edit's validator; owned by the edit.
    explicit STypingRule(QLineEdit* edit);
    void SetNumbersOnly(bool on) { m_numbersOnly = on; }
    // 0 is no maximum.
    void SetMaxLength(int length) { m_maxLength = length; }
    // Runs a change the rule does not judge.
    void Pass(const std::function<void()>& change);
    // The menu's undo and redo actions pass as the keys do.
    void TakeMenu(QMenu& menu);
    State validate(QString& text, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    bool m_numbersOnly = false;
    int m_maxLength = 0;
    int m_heldLength = 0; // of the text before the change being judged
    bool m_passing = false;
};
