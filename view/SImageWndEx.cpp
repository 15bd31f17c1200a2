/*
 * Image control whose attributes set the load options, the crop shape, filtering and skin drawing.
 * LoadUrl queues a CLoadFile job on a one-worker pool. Each job fills the shared CASyncBitmap and
 * is tagged with this control's address and the host window. The host hands UM_IMAGE_LOADED back
 * through DeliverImageLoaded. That function dereferences the tag only after finding it among the
 * host's live windows, and the control then repaints. A paint draws the skin or the base image
 * first, then the loaded picture, clipped to a circle when asked.
 */
#include "view/SImageWndEx.h"

#include "kit/SHostWnd.h"

#include <QPainter>
#include <QPainterPath>

#include <atomic>
#include <string>

namespace {

// The position of each name matches the Filter enum, so the index found is the filter value.
constexpr const wchar_t* kFilterNames[] = {L"none", L"low", L"medium", L"high"};

int FilterFromName(const SStringW& name) {
    for (int i = 0; i < static_cast<int>(std::size(kFilterNames)); ++i)
        if (name == kFilterNames[i])
            return i;
    // -1 marks an unknown name; SetAttribute refuses it.
    return -1;
}

// Names the pool's jobs: every load gets its own, across all controls.
std::wstring NextLoadName() {
    static std::atomic<int> counter{0};
    return std::to_wstring(counter++);
}

// Depth-first search by address, so a stale tag is never dereferenced; only an address found in
// the tree is cast back to a window.
bool HoldsControl(const SWindow& window, LPARAM tag) {
    if (reinterpret_cast<LPARAM>(&window) == tag)
        return true;
    for (const auto& child : window.Children())
        if (HoldsControl(*child, tag))
            return true;
    return false;
}

} // namespace

SImageWndEx::SImageWndEx() : m_picture(std::make_shared<CASyncBitmap>()) {}

SImageWndEx::~SImageWndEx() {
    m_pool.StopAll(true);
}

bool SImageWndEx::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    // Names match in any letter case, but an unknown name is passed on to the base as written.
    const SStringW key = ToLower(name);
    if (key == L"url") {
        // The load starts at once, even while loading, using the timeouts, retries and shape set
        // so far; attributes after "url" apply from the next load.
        LoadUrl(value);
    } else if (key == L"url_toconn") {
        m_settings.connectTimeoutMs = ParseInteger(value);
    } else if (key == L"url_tosend") {
        m_settings.sendTimeoutMs = ParseInteger(value);
    } else if (key == L"url_torecv") {
        m_settings.receiveTimeoutMs = ParseInteger(value);
    } else if (key == L"url_retries") {
        m_settings.retries = ParseInteger(value);
    } else if (key == L"url_changeload") {
        m_changeLoad = ParseInteger(value) != 0;
    } else if (key == L"keepskinratio") {
        m_keepSkinRatio = ParseBoolAttr(value);
    } else if (key == L"wndshapechange") {
        m_wndShapeChange = ParseBoolAttr(value);
    } else if (key == L"filter") {
        const int filter = FilterFromName(value);
        if (filter < 0)
            return false;
        m_filter = filter;
    } else if (key == L"shape") {
        if (value != L"none" && value != L"circle")
            return false;
        m_shape = value == L"circle" ? CASyncBitmap::kCropCircle : CASyncBitmap::kCropNone;
    } else if (key == L"keepaspect") {
        // Re-spelled as the base's attribute name, since the key here was lower-cased.
        return SImageWnd::SetAttribute(L"keepAspect", value, loading);
    } else if (key == L"iconindex") {
        return SImageWnd::SetAttribute(L"iconIndex", value, loading);
    } else {
        return SImageWnd::SetAttribute(name, value, loading);
    }
    if (!loading) {
        RequestRelayout();
        Invalidate();
    }
    return true;
}

void SImageWndEx::LoadUrl(const SStringW& url) {
    // With url_changeLoad on, a repeated address returns before anything changes, so
    // OnScaleChanged does not reload it either.
    if (m_changeLoad && url == m_url)
        return;
    m_picture->SetEnabled(!url.empty());
    // The crop is given to the picture only here, so a new shape reaches the bitmap at the next
    // load.
    m_picture->SetCrop(m_shape);
    m_url = url;
    if (url.empty())
        return; // nothing to load: the picture is released
    // Without a host the job gets window 0.
    const HWND window = GetHost() ? GetHost()->GetHwnd() : 0;
    m_pool.AddTask(NextLoadName(),
                   std::make_shared<CLoadFile>(url, m_picture, window,
                                               reinterpret_cast<LPARAM>(this), m_settings));
}

void SImageWndEx::OnScaleChanged() {
    SImageWnd::OnScaleChanged();
    LoadUrl(m_url);
}

bool SImageWndEx::ProcessHostMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != UM_IMAGE_LOADED)
        return false;
    Invalidate();
    // Answers 1 and claims only UM_IMAGE_LOADED; every other message is left for others.
    result = 1;
    return true;
}

bool SImageWndEx::DeliverImageLoaded(SHostWnd& host, LPARAM tag) {
    SWindow* root = host.GetRoot();
    if (!root || !HoldsControl(*root, tag))
        return false; // destroyed since the load began
    auto* control = reinterpret_cast<SWindow*>(tag);
    // The address may now belong to a window of another class, so only an image control of this
    // class is sent the message.
    if (!control->IsClass(GetClassName()))
        return false;
    control->SSendMessage(UM_IMAGE_LOADED, 0, tag);
    return true;
}

void SImageWndEx::OnPaint(QPainter& p) {
    const QRect rc = GetWindowRect();
    p.save();
    // Clipped only when both the shape change and the circle crop are on; save and restore keep
    // the clip to this paint.
    if (m_wndShapeChange && m_shape == CASyncBitmap::kCropCircle) {
        QPainterPath circle;
        circle.addEllipse(QRectF(rc));
        p.setClipPath(circle, Qt::IntersectClip);
    }
    if (m_keepSkinRatio)
        DrawSkin(p, true); // a skin that fits is drawn at its own size, centred
    else
        SImageWnd::OnPaint(p);
    // Filters medium and high ask DrawPicture for its smoother scaling; none and low do not.
    DrawPicture(p, rc, m_picture->Picture(), GetTileMode(), m_filter >= kFilterMedium);
    p.restore();
}
