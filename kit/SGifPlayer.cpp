/*
 * Animates a gif skin by timer: setting the skin or attaching to a host calls Schedule, and each
 * tick advances the frame, schedules the next one and repaints.
 */
#include "kit/SGifPlayer.h"

#include "kit/SApplication.h"

namespace {
constexpr int kFrameTimer = 1;
} // namespace

bool SGifPlayer::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name != L"skin")
        return SWindow::SetAttribute(name, value, loading);
    if (!dynamic_cast<SSkinGif*>(SApplication::Instance()->GetSkin(value).get()))
        return false;
    m_frame = 0;
    SWindow::SetAttribute(name, value, loading);
    Schedule();
    return true;
}

void SGifPlayer::OnHostAttached(SHostWnd* host) {
    SWindow::OnHostAttached(host);
    Schedule();
}

void SGifPlayer::Schedule() {
    // The pending tick is always dropped, so a skin with one state stops the animation.
    KillTimer(kFrameTimer);
    const SSkinGif* gif = Gif();
    if (gif && gif->States() > 1)
        SetTimer(kFrameTimer, gif->FrameDelay(m_frame));
}

void SGifPlayer::OnTimer(int id) {
    const SSkinGif* gif = Gif();
    if (id != kFrameTimer || !gif)
        return SWindow::OnTimer(id);
    // Loops back: with 4 states, frame 3 is followed by 0.
    m_frame = (m_frame + 1) % gif->States();
    Schedule();
    Invalidate();
}
