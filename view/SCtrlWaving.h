#pragma once
// The scrollable, zoomable waveform panel the audio track builds on: it owns
// the open document, the waveform renderer and the window-free model, and
// turns wheel, scroll and size changes into model steps and repaints.
#include "engine/document/CWaveDoc.h"
#include "kit/SWindow.h"
#include "view/CRenderFlowingBase.h"
#include "view/CTrackNotifier.h"
#include "view/CWavingModel.h"

#include <memory>

class SCtrlWaving : public SWindow {
    SKIT_CLASS(SCtrlWaving, SWindow, L"waving")
public:
    SCtrlWaving();
    // Stops posting and joins the peak job before anything else goes.
    ~SCtrlWaving() override;

    // The host installs documents here and reads the selection from it.
    CWaveDoc& GetDoc() { return m_doc; }
    const STrackScroll& GetScroll() const { return m_model.Scroll(); }
    // One zoom step (+1 in, -1 out), keeping the left edge's pixel in view.
    void Zoom(int notches);
    void UpdateScrollRange();
    // The horizontal bar moved the view to pos.
    void OnHorzScroll(std::int64_t pos);

    bool IsFocusable() const override { return true; }
    bool OnMouseWheel(int delta, UINT keys) override;
    void UpdateChildrenPosition() override;
    void OnHostAttached(SHostWnd* host) override;

protected:
    void OnPaint(QPainter& p) override;
    virtual void OnSizeChanged();
    // The kit panel shows the range in its horizontal bar.
    virtual void PublishScroll(const STrackScroll&) {}
    // The window less its border and horizontal bar.
    virtual QRect TrackClientRect() const { return GetWindowRect(); }
    // The client rectangle less the padding.
    QRect ContentRect() const { return GetClientRect(); }
    // The model's state changed: publish and repaint.
    void ScrollChanged();

    CTrackNotifier& m_notifier; // lives for the process; detached with this control
    CWaveDoc m_doc;
    CWavingModel m_model{m_doc, m_notifier};
    std::unique_ptr<CRenderFlowingBase> m_picture; // draws m_doc's waveform
    int m_rulerHeight = 0;

private:
    QSize m_size;
};
