#pragma once
// The audio track: the waveform under a time ruler, a drag selection and the
// play cursor. It fires no kit events: the host hears UM_TRACK_NOTIFY (code 1
// when the selection changed, 0 when the peak file is ready; lParam is this
// control's address) and sends code 0 back to have the range recomputed.
#include "kit/SLayoutSize.h"
#include "view/SCtrlWaving.h"

#include <cstdint>

class SCtrlTrack : public SCtrlWaving {
    SKIT_CLASS(SCtrlTrack, SCtrlWaving, L"audioTrack")
public:
    static constexpr SColor kTickColour = 0xFED9D4D4;
    static constexpr SColor kBandColour = 0x4BCBABA1;
    static constexpr SColor kLineColour = 0xFFFF5200;
    static constexpr SColor kCursorColour = 0xFF0000FF;

    // Moves the play cursor, scrolling it into view when it left it.
    void SetPlayPos(std::uint32_t frame);
    std::uint32_t GetPlayPos() const { return static_cast<std::uint32_t>(m_model.GetPlayPos()); }
    int GetRulerHeight() const { return m_rulerHeight; }

    // UM_TRACK_NOTIFY sent back by the host: 0 recomputes the range, any code repaints.
    bool ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnScaleChanged() override;

protected:
    void OnClientLButtonDown(const QPoint& pt) override;
    void OnClientMouseMove(const QPoint& pt) override;
    void OnClientLButtonUp(const QPoint& pt) override;
    void OnPaint(QPainter& p) override;
    void OnSizeChanged() override;

private:
    void UpdateRulerHeight();
    void DrawRuler(QPainter& p);
    // Frames [a, b] as a band; a single frame is a 1 px line left of its pixel.
    void DrawMarker(QPainter& p, std::uint64_t a, std::uint64_t b, SColor colour);
    int ContentX(const QPoint& pt) const { return pt.x() - ContentRect().left(); }

    SLayoutSize m_tickSpacing{100, SLayoutSize::kDp};
    SLayoutSize m_tickHeight{10, SLayoutSize::kDp};
    SLayoutSize m_labelGap{2, SLayoutSize::kDp};
    SLayoutSize m_cornerRadius{10, SLayoutSize::kDp};
};
