#pragma once
// The waveform as one anti-aliased polygon: the upper envelope left to right,
// the lower one back right to left, on a transparent picture.
#include "view/CRenderFlowingBase.h"

#include <QRgb>

class CRenderFlowingGdiplus : public CRenderFlowingBase {
public:
    static constexpr QRgb kWaveColour = 0xFF99CEFE;

    CRenderFlowingGdiplus() = default;
    CRenderFlowingGdiplus(const CRenderFlowingGdiplus&) = delete;
    CRenderFlowingGdiplus& operator=(const CRenderFlowingGdiplus&) = delete;

    // Keeps the fixed waveform colour: always false.
    bool SetColor(int argb) override;
    // Always true; without columns the previous picture stays.
    bool Render(std::int64_t firstPixel) override;
    const QImage* GetBitmap() const override;
    // The old picture is stretched to the new size and shows until the next
    // Render that finds columns.
    bool Resize(int width, int height) override;

private:
    // Leaves the picture as it was when there is no document or it yields no
    // columns (its peak file is being built).
    void DrawEnvelope(std::int64_t firstPixel);

    QImage m_bitmap; // ARGB32 premultiplied; null until the first Resize
};
