#pragma once
// What the waveform renderers share: the envelope outline of the visible
// columns of a document, and their picture's resizing.
#include "view/EnvelopeFill.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CWaveDoc;

// The outline of width columns from virtual pixel firstPixel on, for a picture
// height px high: each column's maximum and minimum as value / 32767 of half
// the height (integer halving), positive upwards, and at least 1 px above the
// middle even in silence. False when the document yields no columns (its peak
// file is being built); columns past the end of the document are left out, so
// outline may come back short or empty.
bool EnvelopeOutline(const CWaveDoc& document, std::int64_t firstPixel, int width, int height,
                     std::vector<CEnvelopeColumn>& outline);

// Resizes a renderer's picture: a null one becomes transparent at the new size,
// any other a stretched copy of itself, which shows until the next render.
// False, changing nothing, unless both sizes are above 0 (a control lower than
// its ruler asks for a negative height) or when there is no memory for them.
bool ResizePicture(QImage& picture, int width, int height);
