/*
 * Turns a window's DPI into a kit scale step and resizes the window to it. The percentage comes
 * from a replaceable function, or by default from the host's screen. WM_INITDIALOG scales from
 * that percentage around the window's centre, and WM_DPICHANGED scales from the DPI in wParam into
 * the rectangle in lParam. Both happen only when the default layout unit is dp.
 */
#include "kit/program/DpiScale.h"

#include "kit/SApplication.h"

#include <algorithm>

namespace {
std::function<int(HWND)>& Source() {
    static std::function<int(HWND)> source;
    return source;
}
} // namespace

int GetWindowDpiPercent(HWND hwnd) {
    if (Source())
        return Source()(hwnd);
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    return host ? host->GetScreenDpiPercent() : 100;
}

void SetDpiPercentSource(std::function<int(HWND)> source) {
    Source() = std::move(source);
}

QRect ScaledRectOnCentre(const QRect& rc, int scale) {
    // Example: rc (100,100) 200x100 at scale 150 gives 300x150 around the centre (200,150), so the
    // result is (50,75) 300x150.
    int w = rc.width() * scale / 100, h = rc.height() * scale / 100;
    int left = rc.left(), right = rc.left() + rc.width(), top = rc.top(),
        bottom = rc.top() + rc.height();
    return QRect((left + right) / 2 - w / 2, (top + bottom) / 2 - h / 2, w, h);
}

void OnScaleChanged(SHostWnd& host, int scale, const QRect& rc) {
    if (scale == host.GetScale() || !host.GetRoot())
        return;
    // Scales the root's current size by new over old. Example: 100 to 150 turns 400x300 into
    // 600x450, which is then raised to the minimum size for the new scale if smaller; the position
    // comes from rc.
    float ratio = float(scale) / float(host.GetScale());
    QSize root = host.GetRoot()->GetWindowRect().size();
    int w = int(root.width() * ratio), h = int(root.height() * ratio);
    QSize minSize = host.GetMinSize(scale);
    host.SetScale(scale);
    host.MoveWindow(
        QRect(rc.topLeft(), QSize(std::max(w, minSize.width()), std::max(h, minSize.height()))));
}

void HandleDpiMessage(SHostWnd& host, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (SApplication::Instance()->DefaultUnit() != SLayoutSize::kDp)
        return;
    if (msg == WM_INITDIALOG) {
        int scale = ScaleStep(GetWindowDpiPercent(host.GetHwnd()));
        OnScaleChanged(host, scale, ScaledRectOnCentre(host.GetWindowRect(), scale));
    } else if (msg == WM_DPICHANGED && lParam) {
        // The high word of wParam is the DPI; for example, 144 DPI gives 150 percent before
        // ScaleStep.
        int dpi = int((wParam >> 16) & 0xFFFF);
        OnScaleChanged(host, ScaleStep(dpi * 100 / 96), *reinterpret_cast<const QRect*>(lParam));
    }
}
