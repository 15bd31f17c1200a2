#pragma once
// Image and icon controls.
#include "kit/SWindow.h"

#include <QImage>

// Draws one state of its skin ("iconIndex", 0 by default): centred at its
// natural size when the control is larger, else stretched to the control, or
// with "keepAspect" fitted into it keeping its width : height, centred.
// "tile" is how a picture fills the control (DrawPicture).
class SImageWnd : public SWindow {
    SKIT_CLASS(SImageWnd, SWindow, L"img")
public:
    enum TileMode { kStretch = 0, kNaturalSize = 1, kTiled = 2 };

    // "iconIndex" and "tile" are integers; "keepAspect" is false for "0" or "false".
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    int GetIconIndex() const { return m_iconIndex; }
    int GetTileMode() const { return m_tile; }
    bool IsKeepAspect() const { return m_keepAspect; }

    // Draws picture into rc: kStretch stretched to it, kNaturalSize at its own
    // size from the top left, kTiled repeated from the top left; other modes
    // draw nothing. smooth filters what is scaled.
    static void DrawPicture(QPainter& p, const QRect& rc, const QImage& picture, int tileMode,
                            bool smooth);

protected:
    void OnPaint(QPainter& p) override;
    // The skin in the state of the icon index, placed as the class comment says.
    void DrawSkin(QPainter& p, bool keepAspect);

private:
    int m_iconIndex = 0;
    int m_tile = kStretch;
    bool m_keepAspect = false;
};

// Holds one icon image and draws it centred; "src" names an image resource,
// "iconSize" its size in dp (0 = the resource's own size).
class SIconWnd : public SWindow {
    SKIT_CLASS(SIconWnd, SWindow, L"icon")
public:
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    // Loads an icon resource at a size in px; 0 keeps the resource's own size.
    bool LoadIcon(const SStringW& resName, int sizePx);
    void SetIcon(const QImage& icon);
    const QImage& GetIcon() const { return m_icon; }
    QSize GetDesiredSize(int wLimit, int hLimit) const override;
    void OnScaleChanged() override;

protected:
    void OnPaint(QPainter& p) override;

private:
    // Loads the icon of "src" at "iconSize" (0 for the resource's own size).
    void ReloadIcon();

    QImage m_icon;
    SStringW m_src;
    SLayoutSize m_iconSize = kZeroDp; // a bare number is dp
};
