#include "view/CRenderFlowingGdiplus.h"

#include "view/EnvelopeOutline.h"

bool CRenderFlowingGdiplus::SetColor(int) {
    return false;
}

bool CRenderFlowingGdiplus::Render(std::int64_t firstPixel) {
    DrawEnvelope(firstPixel);
    return true;
}

const QImage* CRenderFlowingGdiplus::GetBitmap() const {
    return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

bool CRenderFlowingGdiplus::Resize(int width, int height) {
    return ResizePicture(m_bitmap, width, height);
}

void CRenderFlowingGdiplus::DrawEnvelope(std::int64_t firstPixel) {
    if (!Document() || m_bitmap.isNull())
        return;
    std::vector<CEnvelopeColumn> outline;
    if (!EnvelopeOutline(*Document(), firstPixel, m_bitmap.width(), m_bitmap.height(), outline))
        return;
    m_bitmap.fill(Qt::transparent);
    FillEnvelope(m_bitmap, outline, kWaveColour);
}
