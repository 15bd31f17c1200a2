/*
 * Holds the track's scroll, zoom, selection drag and play-cursor state over a CWaveDoc and reports
 * selection changes through the notify interface. Every operation that can change the document's
 * virtual width ends in UpdateScrollRange, which rebuilds max, page and shown and clamps pos into
 * the range. Mouse handlers turn content x into virtual pixels by adding pos, and FramesAt maps
 * those pixels to frames. Press must come before Drag and Release; Press sets m_dragging and
 * Release clears it.
 */
#include "view/CWavingModel.h"

#include "engine/document/SaturatingCast.h"
#include "view/CTrackNotifier.h"

#include <algorithm>
#include <cmath>

void CWavingModel::UpdateScrollRange() {
    // The total is one more than the virtual width and saturates rather than wrapping, so a huge
    // document still yields a usable maximum.
    const auto total = SaturatingCast<std::int64_t>(m_doc.GetVirtualWidth() + 1.0);
    m_scroll.page = m_width;
    m_scroll.shown = m_width < total;
    if (m_scroll.shown) {
        m_scroll.max = total - 1;
        // The highest position leaves exactly one client width of content visible, so the last
        // page ends at pixel total - 1.
        m_scroll.pos = std::clamp<std::int64_t>(m_scroll.pos, 0, total - 1 - m_width);
    } else {
        m_scroll.max = m_width - 1;
        m_scroll.pos = 0;
    }
}

void CWavingModel::Resize(int clientWidth, int contentWidth) {
    const std::int64_t oldMax = m_scroll.max;
    m_width = clientWidth;
    m_doc.BuildBlocks(true, static_cast<float>(contentWidth));
    // An old maximum of 0 means no range was ever set, so there is no old proportion to keep.
    if (oldMax != 0) {
        // Rounds the new virtual width up to whole pixels. For example, a width of 1000.2 gives a
        // new maximum of 1000, which matches the range UpdateScrollRange will set.
        const double newMax = std::trunc(m_doc.GetVirtualWidth() + 0.9999) - 1.0;
        const double scaled = static_cast<double>(m_scroll.pos) * std::max(0.0, newMax) / oldMax;
        m_scroll.pos = std::max<std::int64_t>(0, SaturatingCast<std::int64_t>(scaled));
    }
    UpdateScrollRange();
}

void CWavingModel::Zoom(int notches) {
    const float zoom = m_doc.GetZoom();
    float next = 0.0f;
    if (notches < 0)
        next = zoom >= 1.0f ? std::trunc(zoom) - static_cast<float>(notches) : 2.0f * zoom;
    else
        next = zoom > 1.0f ? std::trunc(zoom) - static_cast<float>(notches) : 0.5f * zoom;
    // A fresh document has no blocks planned: its smallest zoom stands in.
    next = std::max(std::min(next, m_doc.GetMaxZoom()), m_doc.GetMinZoom());
    // Keeps the same frame at the left edge: going from zoom 4 to 3 with pos 300 gives pos 400.
    // Halving the zoom from 1 to 0.5 doubles pos.
    const double scaled = static_cast<double>(zoom) / next * static_cast<double>(m_scroll.pos);
    m_scroll.pos = SaturatingCast<std::int64_t>(scaled);
    m_doc.SetZoom(next);
    UpdateScrollRange();
}

bool CWavingModel::Wheel(int delta, bool ctrl) {
    m_wheelSum += delta;
    // Integer division truncates toward zero, so the remainder keeps its sign. A sum of 150 gives
    // 1 notch with 30 left over; -150 gives -1 with -30 left over.
    const int notches = m_wheelSum / kWheelDelta;
    m_wheelSum -= notches * kWheelDelta;
    if (notches == 0)
        return false;
    if (ctrl) {
        Zoom(notches);
        return true;
    }
    // Each notch moves 10 px. While everything fits, max is width - 1, so ScrollLimit is 0 and the
    // wheel does not scroll.
    m_scroll.pos = std::max<std::int64_t>(
        0, std::min(m_scroll.pos + std::int64_t{kEdgeScrollPx} * notches, ScrollLimit()));
    return true;
}

bool CWavingModel::Press(int x) {
    const std::int64_t pixel = m_scroll.pos + x;
    if (pixel < 0)
        return false;
    const std::uint64_t first = FramesAt(pixel).first;
    // A press exactly at the frame count is accepted, which allows the selection to sit at the
    // very end.
    if (first > m_doc.File().GetFrames())
        return false;
    const auto frame = static_cast<std::int64_t>(first);
    m_doc.SetSelection(frame, frame);
    m_dragging = true;
    SelectionChanged();
    return true;
}

bool CWavingModel::Drag(int x) {
    if (!m_dragging)
        return false;
    std::uint64_t end = 0;
    // x equal to the client width still counts as inside. Past either edge, pos moves 10 px per
    // call and the end snaps to the last frame of the right edge or the first frame at the left.
    if (x > m_width) {
        m_scroll.pos = std::min(ScrollLimit(), m_scroll.pos + kEdgeScrollPx);
        end = FramesAt(m_scroll.pos + m_width).second;
    } else if (x < 0) {
        m_scroll.pos = std::max<std::int64_t>(0, m_scroll.pos - kEdgeScrollPx);
        end = FramesAt(std::max<std::int64_t>(0, m_scroll.pos + x)).first;
    } else {
        end = FramesAt(m_scroll.pos + x).second;
    }
    // The start fixed by Press stays; the end may fall before it.
    m_doc.SetSelection(m_doc.GetSelStart(), static_cast<std::int64_t>(end));
    SelectionChanged();
    return true;
}

bool CWavingModel::Release(int x) {
    if (!m_dragging)
        return false;
    m_dragging = false;
    const std::int64_t pixel = std::clamp<std::int64_t>(m_scroll.pos + x, 0, m_scroll.max);
    const auto [first, last] = FramesAt(pixel);
    const std::int64_t start = m_doc.GetSelStart();
    if (start != m_doc.GetSelEnd()) {
        // Dragging rightward takes the pixel's last frame, so the released pixel is included. A
        // press without movement keeps its collapsed selection but still notifies.
        const bool rightward = static_cast<std::uint64_t>(start) <= first;
        m_doc.SetSelection(start, static_cast<std::int64_t>(rightward ? last : first));
    }
    SelectionChanged();
    return true;
}

void CWavingModel::SetPlayPos(std::uint64_t frame) {
    m_playPos = frame;
    // Saturated to INT64_MAX before the signed cast, so a frame beyond 64-bit signed range cannot
    // turn negative.
    const auto px = static_cast<std::int64_t>(
        std::min<std::uint64_t>(m_doc.FramesToPixels(frame, frame).first, INT64_MAX));
    // A cursor outside [pos, pos + page) moves the view. With px 5000, page 800 and max 10000, pos
    // becomes 4999.
    if (px >= m_scroll.pos + m_scroll.page || px < m_scroll.pos) {
        const std::int64_t top = std::max<std::int64_t>(0, m_scroll.max - m_scroll.page);
        m_scroll.pos = std::clamp<std::int64_t>(px - 1, 0, top);
    }
}

std::pair<std::uint64_t, std::uint64_t> CWavingModel::FramesAt(std::int64_t pixel) const {
    // Negative pixels map to pixel 0.
    return m_doc.PixelToFrames(static_cast<std::uint64_t>(std::max<std::int64_t>(0, pixel)));
}

void CWavingModel::SelectionChanged() {
    m_notify.OnNotify(CTrackNotifier::kSelectionChanged, 0);
}

std::int64_t CWavingModel::ScrollLimit() const {
    return m_scroll.max - m_width + 1;
}
