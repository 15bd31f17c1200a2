#include "view/SCtrlWaving.h"

#include "kit/SHostWnd.h"
#include "view/CRenderFlowingGdiplus.h"

#include <QImage>
#include <QPainter>

SCtrlWaving::SCtrlWaving() : m_notifier(CTrackNotifier::Create(reinterpret_cast<LPARAM>(this))) {
    m_doc.SetOwner(&m_notifier);
    auto renderer = std::make_unique<CRenderFlowingGdiplus>();
    renderer->SetDocument(&m_doc);
    m_picture = std::move(renderer);
}

SCtrlWaving::~SCtrlWaving() {
    m_notifier.Detach();
    m_doc.File().StartExtract(L""); // joins the peak job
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

void SCtrlWaving::OnHorzScroll(std::int64_t pos) {
    if (pos == m_model.Scroll().pos)
        return;
    m_model.SetPosition(pos);
    Invalidate();
}

bool SCtrlWaving::OnMouseWheel(int delta, UINT keys) {
    if (m_model.Wheel(delta, (keys & MK_CONTROL) != 0))
        ScrollChanged();
    return true;
}

void SCtrlWaving::UpdateChildrenPosition() {
    SWindow::UpdateChildrenPosition();
    if (GetWindowRect().size() == m_size)
        return;
    m_size = GetWindowRect().size();
    OnSizeChanged();
}

void SCtrlWaving::OnSizeChanged() {
    const QRect content = ContentRect();
    m_picture->Resize(content.width(), content.height() - m_rulerHeight);
    m_model.Resize(TrackClientRect().width(), content.width());
    ScrollChanged();
}

void SCtrlWaving::OnPaint(QPainter& p) {
    m_picture->Render(m_model.Scroll().pos);
    if (const QImage* picture = m_picture->GetBitmap())
        p.drawImage(ContentRect().adjusted(0, m_rulerHeight, 0, 0), *picture);
}

void SCtrlWaving::ScrollChanged() {
    PublishScroll(m_model.Scroll());
    Invalidate();
}

void SCtrlWaving::OnHostAttached(SHostWnd* host) {
    m_notifier.SetHost(host ? host->GetHwnd() : 0);
}
