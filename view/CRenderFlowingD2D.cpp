/*
 * Draws the waveform by painting the envelope's shape in opaque white, then putting the gradient
 * in its place wherever it covers. A copy of the result is kept for painting.
 */
#include "view/CRenderFlowingD2D.h"

#include "view/EnvelopeOutline.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr QRgb kOpaqueWhite = 0xFFFFFFFF;
constexpr double kEdgeAlpha = 0.6; // of the colour's alpha, at the top and bottom

} // namespace

bool CRenderFlowingD2D::SetColor(int argb) {
    m_colour = static_cast<QRgb>(argb);
    return true;
}

bool CRenderFlowingD2D::Render(std::int64_t firstPixel) {
    if (!Document() || !HasTarget())
        return false;
    std::vector<CEnvelopeColumn> outline;
    if (!EnvelopeOutline(*Document(), firstPixel, Width(), Height(), outline))
        return false;
    // Zero clears to full transparency, so only the new envelope has coverage.
    Clear(0);
    // The envelope's coverage first, then the gradient kept only where it covers.
    FillEnvelope(Target(), outline, kOpaqueWhite);
    FillGradient();
    // A copy, so the surface can be redrawn while the last picture stays shown.
    m_bitmap = Target().copy();
    return true;
}

const QImage* CRenderFlowingD2D::GetBitmap() const {
    return m_bitmap.isNull() ? nullptr : &m_bitmap;
}

bool CRenderFlowingD2D::Resize(int width, int height) {
    QImage picture = m_bitmap;
    // m_bitmap is replaced only when both the stretch and the new surface succeed.
    if (!ResizePicture(picture, width, height) || !CreateTarget(width, height))
        return false;
    m_bitmap = std::move(picture);
    return true;
}

void CRenderFlowingD2D::FillGradient() {
    const QColor full = QColor::fromRgba(m_colour);
    QColor edge = full;
    // For the default opaque colour the edges get alpha 0.6, about 153 of 255.
    edge.setAlphaF(static_cast<float>(full.alphaF() * kEdgeAlpha));
    QLinearGradient gradient(0, 0, 0, Height());
    gradient.setColorAt(0, edge);
    gradient.setColorAt(0.5, full);
    gradient.setColorAt(1, edge);
    QPainter painter(&Target());
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(0, 0, Width(), Height()), gradient);
}
