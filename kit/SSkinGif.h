#pragma once
// An animated picture as a skin: every frame of a GIF (or any animation Qt
// reads) decoded once, each with the time it shows. A state is a frame.
#include "kit/SSkin.h"

#include <QByteArray>
#include <vector>

class SSkinGif : public ISkin {
public:
    // The tag of its definitions in a skin list.
    static const wchar_t* GetClassName() { return L"gif"; }

    // "src" names the image resource; false when it gives no frame.
    bool Load(pugi::xml_node node) override;
    // Decodes an animation from its file bytes; false, keeping no frame, when
    // none can be read.
    bool LoadFromData(const QByteArray& data);
    // Draws frame state (wrapped into the frame count) stretched to rc.
    void Draw(QPainter& p, const QRect& rc, int state, int scale) const override;
    // A frame's size at a scale in percent; empty without frames.
    QSize Size(int scale) const override;
    int States() const override { return int(m_frames.size()); }
    // How long a frame shows, in ms (wrapped like Draw); 0 without frames.
    int FrameDelay(int frame) const;

private:
    int Wrap(int frame) const;

    std::vector<QImage> m_frames;
    std::vector<int> m_delays;
};
