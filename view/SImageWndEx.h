#pragma once
// The kit's image control with a picture loaded in the background from a
// "file://" path or a web address (LoadUrl), cut to a circle on request.
// Attributes (names in any case): "url"; "url_toconn", "url_tosend",
// "url_torecv" (ms) and "url_retries" (decimal or 0x); "url_changeLoad" (an
// address equal to the last one is not loaded again); "keepSkinRatio",
// "wndShapeChange" (the whole painting is clipped to the circle); "filter"
// ("none", "low", "medium", "high"); "shape" ("none", "circle"); and the
// kit image's "skin", "iconIndex", "tile", "keepAspect".
//
// The host window receives UM_IMAGE_LOADED from the loads and hands it on with
// DeliverImageLoaded.
#include "foundation/CTaskPool.h"
#include "kit/SImageWnd.h"
#include "view/CLoadFile.h"

class SHostWnd;

class SImageWndEx : public SImageWnd {
    SKIT_CLASS(SImageWndEx, SImageWnd, L"imgex")
public:
    enum Filter { kFilterNone, kFilterLow, kFilterMedium, kFilterHigh };

    SImageWndEx();
    // Stops the loads, ending a running transfer, and waits for the worker.
    ~SImageWndEx() override;

    // An unknown "filter" or "shape" is refused and changes nothing.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    // Queues a load of url behind the earlier ones; each that succeeds replaces
    // the picture. An empty url releases the picture.
    void LoadUrl(const SStringW& url);
    const SStringW& GetUrl() const { return m_url; }
    int GetFilter() const { return m_filter; }
    int GetShape() const { return m_shape; }
    const CLoadSettings& GetLoadSettings() const { return m_settings; }
    bool IsChangeLoad() const { return m_changeLoad; }
    QImage GetPicture() const { return m_picture->Picture(); }

    void OnScaleChanged() override;
    // UM_IMAGE_LOADED repaints.
    bool ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Hands UM_IMAGE_LOADED's tag on to the image control of host it names;
    // false when the host holds no such control any more.
    static bool DeliverImageLoaded(SHostWnd& host, LPARAM tag);

protected:
    void OnPaint(QPainter& p) override;

private:
    std::shared_ptr<CASyncBitmap> m_picture;
    CTaskPool m_pool{1};
    SStringW m_url;
    int m_shape = CASyncBitmap::kCropNone;
    bool m_changeLoad = false;
    bool m_keepSkinRatio = false;
    bool m_wndShapeChange = false;
    int m_filter = kFilterNone;
    CLoadSettings m_settings;
};
