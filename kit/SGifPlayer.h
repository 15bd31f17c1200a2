#pragma once
// Plays a gif skin ("skin" names one): the control's skin shows frame after
// frame on the kit clock, looping, while the control sits in a host window.
#include "kit/SSkinGif.h"
#include "kit/SWindow.h"

class SGifPlayer : public SWindow {
    SKIT_CLASS(SGifPlayer, SWindow, L"gifplayer")
public:
    // "skin" must name a gif skin; another name is refused and changes nothing.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    int GetFrame() const { return m_frame; }
    void OnTimer(int id) override;
    void OnHostAttached(SHostWnd* host) override;

protected:
    // The skin is drawn in the state of the current frame.
    int GetState() const override { return m_frame; }

private:
    const SSkinGif* Gif() const { return dynamic_cast<const SSkinGif*>(GetSkin().get()); }
    // Shows the current frame for its time; a still picture needs no timer.
    void Schedule();

    int m_frame = 0;
};
