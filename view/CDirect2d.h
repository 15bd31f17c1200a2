#pragma once
// A small off-screen drawing surface: a premultiplied ARGB picture that a
// renderer draws into with QPainter. UI thread only.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRgb>

#include <functional>
#include <string>
#include <vector>

class QPainter;

class CDirect2d {
public:
    CDirect2d();
    CDirect2d(const CDirect2d&) = delete;
    CDirect2d& operator=(const CDirect2d&) = delete;

    // Replaces the surface with a transparent one of width x height px; false,
    // keeping the old one, unless both are above 0 or when there is no memory.
    bool CreateTarget(int width, int height);
    bool HasTarget() const { return !m_target.isNull(); }
    // Fills the whole surface with colour (0xAARRGGBB); false without a surface.
    bool Clear(QRgb colour);
    // Text in the surface's font, white, from the top left of rc and wrapped at
    // its width; false without a surface or when the drawing does not end well.
    bool DrawText(const std::wstring& text, const QRectF& rc);
    // Outlines with a white line 1 px wide; false as for DrawText.
    bool DrawRect(const QRectF& rc);
    bool DrawRects(const std::vector<QRectF>& rects);
    // Helvetica (or the family that stands in for it), normal weight, 50 px.
    const QFont& Font() const { return m_font; }
    QImage& Target() { return m_target; }
    int Width() const { return m_target.width(); }
    int Height() const { return m_target.height(); }

private:
    // Runs draw with white ink on the surface and ends the drawing.
    bool Paint(const std::function<void(QPainter&)>& draw);

    QImage m_target; // ARGB32 premultiplied; null until the first CreateTarget
    QFont m_font;
};
