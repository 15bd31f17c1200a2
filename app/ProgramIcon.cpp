/*
 * Loads the logo image and sets it as the window's icon, skipping a window without a widget or an
 * image that failed to load.
 */
#include "app/ProgramIcon.h"

#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "kit/program/ResourceNames.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

void SetProgramIcon(SHostWnd& window) {
    QImage icon = SApplication::Instance()->LoadImage(R::ICON::ICON_LOGO, 100);
    if (window.Widget() && !icon.isNull())
        window.Widget()->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}
