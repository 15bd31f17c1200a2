#pragma once
// A second waveform renderer: the envelope filled with a vertical gradient of
// one colour, strongest at the middle line (the colour's own alpha there, 0.6
// of it at the top and bottom edges). Nothing in the program creates it; the
// track control draws with CRenderFlowingGdiplus.
#include "view/CDirect2d.h"
#include "view/CRenderFlowingBase.h"

class CRenderFlowingD2D : public CRenderFlowingBase, private CDirect2d {
public:
    static constexpr QRgb kDefaultColour = 0xFFFFD078;

    CRenderFlowingD2D() = default;

    // Stores the colour (0xAARRGGBB) for the next Render; always true.
    bool SetColor(int argb) override;
    // False, keeping the picture, without a document or before the first Resize,
    // or when the document yields no columns.
    bool Render(std::int64_t firstPixel) override;
    const QImage* GetBitmap() const override;
    // The old picture is stretched to the new size and shows until the next Render.
    bool Resize(int width, int height) override;

private:
    void FillGradient();

    QRgb m_colour = kDefaultColour;
    QImage m_bitmap; // the copy painted; ARGB32 premultiplied, null until the first Resize
};
