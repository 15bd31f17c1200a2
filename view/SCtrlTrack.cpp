/*
 * Draws the audio track on top of the scrollable waveform panel: a time ruler, the selection band
 * with a line at each end, and the play cursor over the picture. Mouse presses, moves and releases
 * are turned into content-relative x values for the model. When the model reports a change, the
 * control repaints, or publishes the scroll as well when the view may have moved. The ruler height
 * comes from a measured label plus the dp gap and tick height. It is recomputed on scale and size
 * changes, and the base panel uses it to place the waveform below the ruler.
 */
#include "view/SCtrlTrack.h"

#include "kit/MeasureText.h"
#include "view/CTrackRuler.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// Sample label measured only for its height; any label drawn later is measured on its own.
const wchar_t kWidestLabel[] = L"00:00.0000";
} // namespace

void SCtrlTrack::SetPlayPos(std::uint32_t frame) {
    m_model.SetPlayPos(frame);
    // Publishes the scroll as well as repainting, since moving the cursor may have scrolled the
    // view.
    ScrollChanged();
}

void SCtrlTrack::OnClientLButtonDown(const QPoint& pt) {
    // x is relative to the content rectangle, so padding never shifts the frame the model picks.
    if (m_model.Press(ContentX(pt)))
        Invalidate();
    SCtrlWaving::OnClientLButtonDown(pt);
}

void SCtrlTrack::OnClientMouseMove(const QPoint& pt) {
    // A drag can move the selection past an edge and scroll the view, so the scroll is published
    // too.
    if (m_model.Drag(ContentX(pt)))
        ScrollChanged();
    SCtrlWaving::OnClientMouseMove(pt);
}

void SCtrlTrack::OnClientLButtonUp(const QPoint& pt) {
    if (m_model.Release(ContentX(pt)))
        Invalidate();
    SCtrlWaving::OnClientLButtonUp(pt);
}

bool SCtrlTrack::ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == UM_TRACK_NOTIFY) {
        if (wParam == CTrackNotifier::kPeaksReady)
            UpdateScrollRange();
        // Any code repaints; only kPeaksReady also recomputes the range, because the peaks fix how
        // wide the track is. The message still goes on to the base, whose answer is returned.
        Invalidate();
    }
    return SCtrlWaving::ProcessHostMessage(msg, wParam, lParam, result);
}

void SCtrlTrack::OnScaleChanged() {
    SCtrlWaving::OnScaleChanged();
    UpdateRulerHeight();
}

void SCtrlTrack::OnSizeChanged() {
    // Must run before the base, whose OnSizeChanged sizes the picture as content height less
    // m_rulerHeight.
    UpdateRulerHeight();
    SCtrlWaving::OnSizeChanged();
}

void SCtrlTrack::UpdateRulerHeight() {
    const int label = MeasureText(kWidestLabel, false, this).height();
    m_rulerHeight = label + ToPx(m_labelGap) + ToPx(m_tickHeight);
}

void SCtrlTrack::OnPaint(QPainter& p) {
    SCtrlWaving::OnPaint(p);
    const QRect client = TrackClientRect();
    const int radius = ToPx(m_cornerRadius);
    // Rounded top corners, square bottom ones.
    QPainterPath clip;
    // The second rectangle starts radius pixels down and fills the rounded bottom corners back in.
    // WindingFill makes the overlap part of the shape rather than a hole, so only the top corners
    // stay rounded.
    clip.addRoundedRect(client, radius, radius);
    clip.addRect(client.adjusted(0, radius, 0, 0));
    clip.setFillRule(Qt::WindingFill);
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    DrawRuler(p);
    const auto start = static_cast<std::uint64_t>(m_doc.GetSelStart());
    const auto end = static_cast<std::uint64_t>(m_doc.GetSelEnd());
    // The selection may run either way; min and max put lo first. For example start 900 and end
    // 300 draw the band over [300, 900], with lines at 300 and 900.
    const std::uint64_t lo = std::min(start, end);
    const std::uint64_t hi = std::max(start, end);
    DrawMarker(p, lo, hi, kBandColour);
    DrawMarker(p, lo, lo, kLineColour);
    DrawMarker(p, hi, hi, kLineColour);
    // Drawn last so the cursor sits above the band and the selection lines.
    DrawMarker(p, m_model.GetPlayPos(), m_model.GetPlayPos(), kCursorColour);
    p.restore();
}

void SCtrlTrack::DrawRuler(QPainter& p) {
    const QRect client = TrackClientRect();
    const int height = ToPx(m_tickHeight);
    const int labelTop = client.top() + height + ToPx(m_labelGap);
    const QColor tick = ToQColor(kTickColour);
    p.setFont(GetFont());
    p.setPen(ToQColor(GetTextColor()));
    for (const STrackRulerTick& t :
         RulerTicks(m_doc, m_model.Scroll().pos, client.width(), {ToPx(m_tickSpacing), height})) {
        const int x = client.left() + t.x;
        // Each tick is a 1 px column hanging from the client top, as tall as the tick says.
        p.fillRect(x, client.top(), 1, t.height, tick);
        if (t.label.empty())
            continue;
        const QSize size = MeasureText(t.label, false, this);
        // RulerLabelLeft places the label from the tick's x, the label width and the client width;
        // labels all sit on one row below the ticks and the gap.
        const int left = client.left() + RulerLabelLeft(t.x, size.width(), client.width());
        p.drawText(QRect(left, labelTop, size.width(), size.height()), Qt::AlignHCenter,
                   ToQ(t.label));
    }
}

void SCtrlTrack::DrawMarker(QPainter& p, std::uint64_t a, std::uint64_t b, SColor colour) {
    const auto [pa, pb] = m_doc.FramesToPixels(a, b);
    const QRect content = ContentRect();
    const QRect client = TrackClientRect();
    const std::int64_t pos = m_model.Scroll().pos;
    const std::int64_t clientRight = client.left() + client.width();
    auto clampX = [&](std::int64_t x) {
        return std::clamp<std::int64_t>(x, client.left(), clientRight);
    };
    // The -1 puts a single frame one pixel left of its own pixel. For example content.left 0, pa =
    // pb = 150 and pos 100 give left 49 and right 50, a 1 px line.
    const std::int64_t left = clampX(content.left() + static_cast<std::int64_t>(pa) - pos - 1);
    const std::int64_t right = clampX(content.left() + static_cast<std::int64_t>(pb) - pos);
    // A marker wholly off screen clamps both edges to the same client edge, leaving a width of 0,
    // so nothing is drawn.
    if (right - left < 1)
        return;
    p.fillRect(QRect(static_cast<int>(left), content.top(), static_cast<int>(right - left),
                     content.height()),
               ToQColor(colour));
}
