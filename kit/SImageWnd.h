#pragma once
// Image and icon controls.
#include "kit/SWindow.h"

#include <QImage>

// Draws its skin (first state), centred at its natural size when the control is larger.
class SImageWnd : public SWindow {
    SKIT_CLASS(SImageWnd, SWindow, L"img")
protected:
    void OnPaint(QPainter& p) override;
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
    QImage m_icon;
    SStringW m_src;
    int m_sizeDp = 0;
};
