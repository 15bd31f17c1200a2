/*
 * Filters a watched object's key events while the cover callback reports the cover is up, and runs
 * the mapped answer for a matching key press.
 */
#include "app/main/CCoverKeyFilter.h"

#include "kit/KeyAccel.h"

#include <QKeyEvent>

bool CCoverKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                     event->type() == QEvent::ShortcutOverride;
    // Key releases and shortcut overrides are swallowed as well, so no accelerator fires under the
    // cover; only a key press runs an answer.
    if (!key || !m_covered())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        Answer(static_cast<const QKeyEvent&>(*event));
    return true;
}

void CCoverKeyFilter::Answer(const QKeyEvent& press) const {
    const auto found = m_answers.find(KeyAccel(press.key(), press.modifiers(), press.text()));
    if (found != m_answers.end())
        found->second();
}
