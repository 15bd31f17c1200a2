/*
 * Judges every edit of a QLineEdit as its validator. validate refuses non-digits when numbers only
 * is set, and refuses text longer than both the maximum and the length held before the change.
 * m_heldLength follows the text through textChanged, so it still holds the old length while a
 * change is being judged. Undo and redo run inside Pass, whether they come from keys caught by the
 * event filter or from menu actions rewired by TakeMenu. Pass sets m_passing so validate accepts
 * whatever they restore.
 */
#include "kit/STypingRule.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {
// Qt names its edit menu's actions only from 6.5 on: its own words find them.
bool Says(const QAction& action, const char* words) {
    // The action's text must equal Qt's own translation of the words, either alone or followed by
    // a tab and a shortcut.
    const QString text = QLineEdit::tr(words);
    return action.text() == text || action.text().startsWith(text + u'\t');
}
} // namespace

STypingRule::STypingRule(QLineEdit* edit)
    : QValidator(edit), m_edit(edit), m_heldLength(int(edit->text().size())) {
    // Qt judges a change before it reports it: until then the length held is the old one.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_heldLength = int(text.size()); });
    // The filter is installed so the undo and redo keys reach this object before the edit handles
    // them itself.
    edit->installEventFilter(this);
    edit->setValidator(this);
}

void STypingRule::Pass(const std::function<void()>& change) {
    m_passing = true;
    change();
    m_passing = false;
}

QValidator::State STypingRule::validate(QString& text, int&) const {
    if (m_passing)
        return Acceptable;
    // With a maximum of 5 and 8 characters held, a 9th character is refused, but replacing one
    // keeps 8. After the text is cut to 6, the limit is 6.
    if (m_maxLength > 0 && text.size() > std::max(m_maxLength, m_heldLength))
        return Invalid;
    const bool digits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Empty text passes the digit test, since all_of over no characters is true.
    return !m_numbersOnly || digits ? Acceptable : Invalid;
}

bool STypingRule::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning true consumes the key, so the edit never runs its own undo outside Pass.
    if (key->matches(QKeySequence::Undo))
        Pass([this] { m_edit->undo(); });
    else if (key->matches(QKeySequence::Redo))
        Pass([this] { m_edit->redo(); });
    else
        return false;
    return true;
}

void STypingRule::TakeMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const bool undo = Says(*action, "&Undo");
        if (!undo && !Says(*action, "&Redo"))
            continue;
        // The action's existing connections to the edit are cut, so only the Pass-wrapped call
        // below runs when it is triggered.
        action->disconnect(m_edit);
        connect(action, &QAction::triggered, this,
                [this, undo] { Pass([this, undo] { undo ? m_edit->undo() : m_edit->redo(); }); });
    }
}
