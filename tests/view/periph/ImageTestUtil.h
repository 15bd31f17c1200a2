#pragma once
// Pictures and a host window for the image control's tests.
#include "kit/SHostWnd.h"
#include "view/SImageWndEx.h"

#include <QBuffer>
#include <QImage>

#include <string>

// A w x h PNG of one opaque colour.
inline std::string PngBytes(int w, int h, QColor colour = Qt::red) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// A host that hands UM_IMAGE_LOADED on to its image controls and counts them.
class CImageHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == UM_IMAGE_LOADED && SImageWndEx::DeliverImageLoaded(*this, lParam))
            ++delivered;
        return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, result);
    }
    int delivered = 0;
};
