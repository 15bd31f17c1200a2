#pragma once
// A waveform renderer: turns the peak columns of the visible part of a document
// into a picture that the track control paints under its ruler. UI thread only.
#include <QImage>

#include <cstdint>

class CWaveDoc;

class CRenderFlowingBase {
public:
    virtual ~CRenderFlowingBase() = default;

    // Sets the waveform colour (0xAARRGGBB); false when the renderer keeps its own.
    virtual bool SetColor(int argb) = 0;
    // Draws the columns from virtual pixel firstPixel on, as many as the picture
    // is wide; when the document yields no columns the previous picture stays.
    // Each renderer says what its answer means (the track control ignores it).
    virtual bool Render(std::int64_t firstPixel) = 0;
    // The picture to paint, owned by the renderer; null before the first Resize.
    virtual const QImage* GetBitmap() const = 0;
    // Sizes the picture in pixels. False, changing nothing, unless both are above 0.
    virtual bool Resize(int width, int height) = 0;

    // The document drawn from; null draws nothing. It must outlive the renderer
    // or be replaced first.
    void SetDocument(const CWaveDoc* document) { m_document = document; }

protected:
    const CWaveDoc* Document() const { return m_document; }

private:
    const CWaveDoc* m_document = nullptr; // not owned
};
