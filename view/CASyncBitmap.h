#pragma once
// The picture of an image control, shared with the background loads that
// replace it. Every member is safe from any thread.
#include "foundation/CStateUtil.h"

#include <QImage>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

class CASyncBitmap : public CStateUtil {
public:
    static constexpr int kLoadedBit = 1; // added after every successful download
    static constexpr int kCropCircle = 0;
    static constexpr int kCropNone = 1;

    // False while the control has no address: loads then store nothing.
    bool IsEnabled() const { return m_enabled.load() != 0; }
    // Disabling releases the picture.
    void SetEnabled(bool enabled);
    // kCropCircle cuts every later picture to the ellipse inscribed in it.
    void SetCrop(int crop);

    // Decodes an image file (UTF-8 path) or encoded bytes, crops it and replaces
    // the picture. A picture that does not decode changes nothing and gives
    // false. While disabled nothing is decoded: true when a picture exists.
    bool LoadFromFile(const std::string& path);
    bool LoadFromMemory(const char* data, std::size_t length);

    // A copy of the current picture (shared pixels), null when there is none or
    // the picture is disabled.
    QImage Picture() const;
    bool HasPicture() const;

private:
    bool Store(QImage decoded);

    std::atomic<int> m_enabled{1};
    mutable std::mutex m_mutex;
    int m_crop = kCropNone; // guarded by m_mutex
    QImage m_picture;       // guarded by m_mutex; ARGB32 premultiplied
};

// The picture cut to the ellipse inscribed in it, antialiased, on a transparent
// ARGB32 premultiplied picture of the same size.
QImage CreateCircleBitmap(const QImage& source);
