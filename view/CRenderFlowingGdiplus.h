#pragma once
// The waveform as one anti-aliased polygon: the upper envelope left to right,
// the lower one back right to left, on a transparent picture.
#include "view/CRenderFlowingBase.h"

#include <QRgb>

class CWaveDoc;

class CRenderFlowingGdiplus : public CRenderFlowingBase {
public:
    static constexpr QRgb kWaveColour = 0xFF99CEFE;

    CRenderFlowingGdiplus() = default;
    CRenderFlowingGdiplus(const CRenderFlowingGdiplus&) = delete;
    CRenderFlowingGdiplus& operator=(const CRenderFlowingGdiplus&) = delete;

    // The document drawn from; null draws nothing. It must outlive the renderer
    // or be replaced first.
    void SetDocument(const CWaveDoc* document) { m_document = document; }

    // Keeps the fixed waveform colour: always false.
    bool SetColor(int argb) override;
    bool Render(std::int64_t firstPixel) override;
    const QImage* GetBitmap() const override;
    // The old picture is stretched to the new size and shows until the next
    // Render that finds columns.
    bool Resize(int width, int height) override;

private:
    // Leaves the picture as it was when there is no document or it yields no
    // columns (its peak file is being built).
    void DrawEnvelope(std::int64_t firstPixel);

    const CWaveDoc* m_document = nullptr; // not owned
    QImage m_bitmap;                      // ARGB32 premultiplied; null until the first Resize
};
