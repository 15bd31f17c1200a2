#include "app/main/CCoverKeyFilter.h"

#include <QEvent>

bool CCoverKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                     event->type() == QEvent::ShortcutOverride;
    if (key && m_covered())
        return true;
    return QObject::eventFilter(watched, event);
}
