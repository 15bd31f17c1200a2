#pragma once
// DPI scale of the program's windows: the kit scale step for a window's DPI
// percentage, and moving a window to a new scale.
#include "kit/SHostWnd.h"
#include "kit/SScaleFactors.h"

#include <functional>

// The DPI of the window's screen as a percentage of 96 DPI.
int GetWindowDpiPercent(HWND hwnd);
// Replaces where GetWindowDpiPercent reads the percentage (tests; null restores).
void SetDpiPercentSource(std::function<int(HWND)> source);
// Centres a rectangle scaled by scale/100 on the old centre.
QRect ScaledRectOnCentre(const QRect& rc, int scale);
// Rescales the window and moves it to rc, never below the layout's minimum size.
void OnScaleChanged(SHostWnd& host, int scale, const QRect& rc);
// WM_INITDIALOG and WM_DPICHANGED (wParam's high word the new DPI, lParam a QRect*)
// when the default layout unit is dp; otherwise nothing.
void HandleDpiMessage(SHostWnd& host, UINT msg, WPARAM wParam, LPARAM lParam);
