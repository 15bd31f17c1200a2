/*
 * Waveform panel that owns the document, the renderer and the model, and keeps the horizontal bar
 * in step with the model. The constructor tags the notifier with this control's address and makes
 * it the document's owner. Wheel, scroll and size changes become model steps, followed by
 * ScrollChanged, which copies the model's range into the bar and repaints. A paint draws the
 * background and then the waveform picture below m_rulerHeight. The picture is rendered again only
 * when the inputs in PictureKey differ from the last render.
 */
#include "view/SCtrlWaving.h"

#include "kit/SHostWnd.h"
#include "view/CRenderFlowingGdiplus.h"

#include <QImage>
#include <QPainter>

// The notifier carries this control's address as its tag, so host messages can name the control.
SCtrlWaving::SCtrlWaving() : m_notifier(CTrackNotifier::Create(reinterpret_cast<LPARAM>(this))) {
    m_doc.SetOwner(&m_notifier);
    SetScrollUpdateInterval(kThumbRepaintMs);
    auto renderer = std::make_unique<CRenderFlowingGdiplus>();
    renderer->SetDocument(&m_doc);
    m_picture = std::move(renderer);
}

SCtrlWaving::~SCtrlWaving() {
    // Detaching comes first, so nothing about this control is posted while the document shuts
    // down.
    m_notifier.Detach();
    m_doc.File().StartExtract(L""); // stops and joins the peak job unless a record shares it
}

void SCtrlWaving::Zoom(int notches) {
    m_model.Zoom(notches);
    ScrollChanged();
}

void SCtrlWaving::UpdateScrollRange() {
    m_model.SetClientWidth(TrackClientRect().width());
    m_model.UpdateScrollRange();
    ScrollChanged();
}

bool SCtrlWaving::OnMouseWheel(int delta, UINT keys) {
    if (m_model.Wheel(delta, (keys & MK_CONTROL) != 0))
        ScrollChanged();
    // The wheel is always claimed, even when the model did not change; Ctrl is handed to the model
    // as a flag.
    return true;
}

void SCtrlWaving::OnSize(const QSize&) {
    OnSizeChanged();
}

// The panel clamps the position; a scroll that leaves it where it was is not
// handled. A dragged thumb repaints at once, but not more often than every
// kThumbRepaintMs.
bool SCtrlWaving::OnScroll(bool vertical, int code, std::int64_t pos) {
    if (vertical)
        return SPanel::OnScroll(vertical, code, pos);
    const std::int64_t before = HorzScroll().pos;
    if (!SPanel::OnScroll(vertical, code, pos) || HorzScroll().pos == before)
        return false;
    // The model follows the bar's clamped position, not the raw pos the message carried.
    m_model.SetPosition(HorzScroll().pos);
    if (code == SB_THUMBTRACK)
        UpdateThrottled();
    return true;
}

void SCtrlWaving::PublishScroll() {
    const STrackScroll& scroll = m_model.Scroll();
    SScrollInfo& bar = HorzScroll();
    // The bar always starts at 0; the other values come straight from the model.
    bar.min = 0;
    bar.max = scroll.max;
    bar.page = scroll.page;
    bar.pos = scroll.pos;
    bar.shown = scroll.shown;
    UpdateScrollBar();
}

void SCtrlWaving::OnSizeChanged() {
    const QRect content = ContentRect();
    // The picture is as tall as the content less the ruler, so a derived class must set
    // m_rulerHeight before calling this.
    m_picture->Resize(content.width(), content.height() - m_rulerHeight);
    m_model.Resize(TrackClientRect().width(), content.width());
    ScrollChanged();
}

void SCtrlWaving::OnPaint(QPainter& p) {
    // The layout's background and skin, erased under the waveform as for any window.
    DrawBackground(p, GetWindowRect());
    UpdatePicture();
    if (const QImage* picture = m_picture->GetBitmap())
        p.drawImage(ContentRect().adjusted(0, m_rulerHeight, 0, 0), *picture);
}

SCtrlWaving::PictureKey SCtrlWaving::CurrentPictureKey(const QImage& picture) const {
    const CWaveFile& file = m_doc.File();
    return {file.GetPath(),
            file.GetSize(),
            file.GetChannels(),
            file.GetSamplesPerBlock(),
            file.GetPeakGeneration(),
            file.IsBuilding(),
            m_doc.GetZoom(),
            m_model.Scroll().pos,
            picture.size()};
}

void SCtrlWaving::UpdatePicture() {
    const QImage* picture = m_picture->GetBitmap();
    if (!picture)
        return;
    PictureKey key = CurrentPictureKey(*picture);
    if (m_rendered == key)
        return;
    // Renders at the scroll position held in the key, so m_rendered records exactly what was
    // drawn.
    m_picture->Render(key.position);
    m_rendered = std::move(key);
}

void SCtrlWaving::ScrollChanged() {
    PublishScroll();
    Invalidate();
}

void SCtrlWaving::OnHostAttached(SHostWnd* host) {
    // A null host clears the window the notifier posts to.
    m_notifier.SetHost(host ? host->GetHwnd() : 0);
}
