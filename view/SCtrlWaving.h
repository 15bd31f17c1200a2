#pragma once
// The scrollable, zoomable waveform panel the audio track builds on: it owns
// the open document, the waveform renderer and the window-free model, and
// turns wheel, scroll and size changes into model steps and repaints.
#include "engine/document/CWaveDoc.h"
#include "kit/SPanel.h"
#include "view/CRenderFlowingBase.h"
#include "view/CTrackNotifier.h"
#include "view/CWavingModel.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SCtrlWaving : public SPanel {
    SKIT_CLASS(SCtrlWaving, SPanel, L"waving")
public:
    static constexpr int kThumbRepaintMs = 40;

    SCtrlWaving();
    // Stops posting and joins the peak job before anything else goes.
    ~SCtrlWaving() override;

    // The host installs documents here and reads the selection from it.
    CWaveDoc& GetDoc() { return m_doc; }
    const STrackScroll& GetScroll() const { return m_model.Scroll(); }
    // One zoom step (+1 in, -1 out), keeping the left edge's pixel in view.
    void Zoom(int notches);
    void UpdateScrollRange();

    bool IsFocusable() const override { return true; }
    bool OnMouseWheel(int delta, UINT keys) override;
    // Not handled when a horizontal scroll leaves the position where it was.
    bool OnScroll(bool vertical, int code, std::int64_t pos) override;
    void OnSize(const QSize&) override;
    void OnHostAttached(SHostWnd* host) override;

protected:
    void OnPaint(QPainter& p) override;
    virtual void OnSizeChanged();
    // The window less its horizontal bar.
    QRect TrackClientRect() const { return GetViewRect(); }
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
    // Everything the waveform picture depends on. A paint renders the picture
    // again only when this changed, so a repaint for the cursor or the
    // selection draws the last picture under them.
    struct PictureKey {
        std::wstring path;
        std::uint64_t size = 0;
        int channels = 0;
        int samplesPerBlock = 0;
        std::uint64_t peaks = 0; // the peak build drawn from
        bool building = false;   // no columns yet: the old picture stays
        float zoom = 0.0f;
        std::int64_t position = 0;
        QSize picture;

        bool operator==(const PictureKey&) const = default;
    };
    PictureKey CurrentPictureKey(const QImage& picture) const;
    // Renders the picture unless it already shows the current key.
    void UpdatePicture();
    // Shows the model's range in the panel's bar.
    void PublishScroll();

    std::optional<PictureKey> m_rendered;
};
