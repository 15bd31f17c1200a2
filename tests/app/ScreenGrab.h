#pragma once
// Shared by the screenshot cases: they run only when TME_SCREENSHOT_DIR names
// a folder (scripts/screenshots.sh, under Xvfb).
#include <QRect>
#include <QString>

// The folder the pictures go to; empty when none are wanted. When
// TME_SCREENSHOT_SCALE names a scale in percent (150), windows take it as
// their screen's DPI scale from then on.
QString ScreenshotDir();
// Saves what the screen shows in area as a PNG at path.
bool SaveScreenArea(const QRect& area, const QString& path);
