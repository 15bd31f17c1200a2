#pragma once
// A small off-screen drawing surface: a premultiplied ARGB picture that a
// renderer draws into with QPainter. UI thread only.
#include <QImage>
#include <QRgb>

class CDirect2d {
public:
    CDirect2d() = default;
    CDirect2d(const CDirect2d&) = delete;
    CDirect2d& operator=(const CDirect2d&) = delete;

    // Replaces the surface with a transparent one of width x height px; false,
    // keeping the old one, unless both are above 0 or when there is no memory.
    bool CreateTarget(int width, int height);
    bool HasTarget() const { return !m_target.isNull(); }
    // Fills the whole surface with colour (0xAARRGGBB); false without a surface.
    bool Clear(QRgb colour);
    QImage& Target() { return m_target; }
    int Width() const { return m_target.width(); }
    int Height() const { return m_target.height(); }

private:
    QImage m_target; // ARGB32 premultiplied; null until the first CreateTarget
};
