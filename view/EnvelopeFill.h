#pragma once
// Antialiased fill of a waveform envelope, computed per pixel column: Qt's
// polygon rasteriser spends tens of milliseconds on an outline that swings far
// at every column, while the area under two straight edges has a closed form.
#include <QImage>
#include <QRgb>

#include <vector>

// One column of an envelope: its upper and lower outline, in pixels from the
// picture's top (top <= bottom).
struct CEnvelopeColumn {
    float top = 0;
    float bottom = 0;
};

// Fills the shape between the upper and lower outline, each running straight
// from column i at x = i to column i + 1 at x = i + 1: the same shape as the
// closed polygon of both outlines, filled antialiased with the winding rule.
// Each pixel the shape reaches is set to colour (opaque) at the share of its
// area it covers; the rest of the picture is left as it is, as is everything
// right of the last column. picture must be ARGB32 premultiplied; what falls
// outside it is cut off.
void FillEnvelope(QImage& picture, const std::vector<CEnvelopeColumn>& columns, QRgb colour);
