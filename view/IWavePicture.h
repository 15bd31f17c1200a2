#pragma once
// What the track asks of the waveform renderer: a picture of the visible
// columns, redrawn from a scroll position and scaled on resize.
#include <cstdint>

class QImage;

class IWavePicture {
public:
    virtual ~IWavePicture() = default;
    // Pixels of the waveform area; false, the picture kept, for a size of 0 or below.
    virtual bool Resize(int width, int height) = 0;
    // Draws the columns from virtual pixel position on.
    virtual void Render(std::int64_t position) = 0;
    // Null while nothing was ever drawn.
    virtual const QImage* GetBitmap() const = 0;
};
