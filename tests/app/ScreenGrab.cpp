/*
 * Reads the screenshot settings from the environment and grabs a rectangle of the screen into an
 * image file for the screenshot tests.
 */
#include "ScreenGrab.h"
#include "kit/program/DpiScale.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>

QString ScreenshotDir() {
    // A non-numeric scale reads as 0 through atoi, and the source then answers that for every
    // window.
    if (const char* scale = std::getenv("TME_SCREENSHOT_SCALE"))
        SetDpiPercentSource([percent = std::atoi(scale)](HWND) { return percent; });
    const char* dir = std::getenv("TME_SCREENSHOT_DIR");
    return dir ? QString::fromLocal8Bit(dir) : QString();
}

bool SaveScreenArea(const QRect& area, const QString& path) {
    // Window id 0 grabs the whole desktop, so area is taken in screen coordinates.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    return shot.save(path);
}
