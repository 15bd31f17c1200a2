#pragma once
// The window-free part of the audio track: zoom, horizontal scroll state, the
// drag selection and the play cursor. Positions are virtual pixels held in 64
// bits, so documents wider than 2^31 px (hours at one frame per pixel) scroll
// without wrapping. The control owns one and turns its answers into repaints
// and notifications.
#include "engine/document/CWaveDoc.h"

#include <cstdint>

// Horizontal scroll information as the kit's panel shows it; the minimum is 0.
struct STrackScroll {
    std::int64_t max = 0;
    std::int64_t page = 0; // the client width
    std::int64_t pos = 0;  // first visible virtual pixel
    bool shown = false;
};

class CWavingModel {
public:
    static constexpr int kWheelDelta = 120; // one notch
    static constexpr int kEdgeScrollPx = 10;

    // doc and notify outlive the model; notify hears code 1 (selection changed) after
    // every press, drag step and release that changed or ended a selection.
    CWavingModel(CWaveDoc& doc, ICallbackConnectUI& notify) : m_doc(doc), m_notify(notify) {}
    CWavingModel(const CWavingModel&) = delete;
    CWavingModel& operator=(const CWavingModel&) = delete;

    // The client width in px (window less border); takes effect at the next
    // UpdateScrollRange.
    void SetClientWidth(int width) { m_width = width; }
    // Range from the document's virtual width and the client width; the
    // position is clamped into it and is 0 while everything fits.
    void UpdateScrollRange();
    // A size change: re-plans the peak blocks for contentWidth (restarting the
    // peak job), rescales the position to the new virtual width and updates the range.
    void Resize(int clientWidth, int contentWidth);
    // Above zoom 1 each notch moves a whole step (positive zooms in); at or
    // below 1 one call halves or doubles. Stays within the document's zoom range.
    void Zoom(int notches);
    // delta in 1/120 notches as the wheel reports it; small touchpad deltas add
    // up to whole notches. With ctrl the notches zoom, else each scrolls 10 px.
    // False when no whole notch was reached.
    bool Wheel(int delta, bool ctrl);
    // Scroll bar moves: the kit writes the position it shows.
    void SetPosition(std::int64_t pos) { m_scroll.pos = pos; }

    // x is content-relative. False (nothing changed) for a press past the last
    // frame; else the selection collapses to the pressed frame and a drag starts.
    bool Press(int x);
    // While dragging: moves the selection end, scrolling 10 px per call while x
    // lies outside [0, client width]. False when not dragging.
    bool Drag(int x);
    // Ends a drag; false when none was running.
    bool Release(int x);
    bool IsDragging() const { return m_dragging; }

    // Moves the play cursor; when it leaves the view the view scrolls so the
    // cursor sits 1 px from the left.
    void SetPlayPos(std::uint64_t frame);
    std::uint64_t GetPlayPos() const { return m_playPos; }

    const STrackScroll& Scroll() const { return m_scroll; }
    const CWaveDoc& Doc() const { return m_doc; }

private:
    // {first, last} frame of a virtual pixel.
    std::pair<std::uint64_t, std::uint64_t> FramesAt(std::int64_t pixel) const;
    // The highest position a wheel or a drag reaches: one past the range's clamp.
    std::int64_t ScrollLimit() const;

    void SelectionChanged();

    CWaveDoc& m_doc;
    ICallbackConnectUI& m_notify;
    STrackScroll m_scroll;
    int m_width = 0;
    int m_wheelSum = 0; // delta not yet making a whole notch
    bool m_dragging = false;
    std::uint64_t m_playPos = 0;
};
