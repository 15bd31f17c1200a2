// Lifetime, attributes and the engine's page events of the web-view control.
#include "online/ui/web/SWkeWebkit.h"

#include "foundation/ProgramFolders.h"
#include "kit/SApplication.h"
#include "kit/SHostWnd.h"
#include "online/ui/web/WebViewRegistry.h"
#include "online/web/WebEngine.h"

#include <algorithm>
#include <cwchar>

namespace {
// Shared by every control and read through EngineFactor on each call, so a change affects all
// later conversions, while engine views keep their size until their next resize.
int g_screenDpiPercent = 100;

// Decimal, or hexadecimal after "0x".
int ParseIntHexAllowed(const SStringW& text) {
    // "0x" needs a digit after it to count as hex: "0x1F" gives 31, a bare "0x" is read as decimal
    // and gives 0, and so does text without leading digits.
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    return int(std::wcstol(text.c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10));
}

int ParseDecimal(const SStringW& text) {
    return int(std::wcstol(text.c_str(), nullptr, 10));
}

SWkeWebkit* Self(void* param) {
    return static_cast<SWkeWebkit*>(param);
}
} // namespace

void SWkeWebkit::SetScreenDpiPercent(int percent) {
    // Zero or negative input falls back to 100.
    g_screenDpiPercent = percent > 0 ? percent : 100;
}

int SWkeWebkit::GetScreenDpiPercent() {
    return g_screenDpiPercent;
}

SStringW SWkeWebkit::GetCookieFilePath() {
    return GetProgramDataFolder() + L"cookie.dat";
}

SWkeWebkit::SWkeWebkit() {
    RegisterEventName(EventWkeNotify::kEventName, EventWkeNotify::kEventId);
}

SWkeWebkit::~SWkeWebkit() {
    Destroy();
}

float SWkeWebkit::EngineFactor() const {
    // With the DPI percent equal to the kit scale the factor is 1, the case OnPaint draws
    // unscaled; above 1 the engine works in more pixels than the control.
    return float(g_screenDpiPercent) / float(GetScale());
}

bool SWkeWebkit::InitFromXml(pugi::xml_node node) {
    SWindow::InitFromXml(node);
    // A url stored by SetAttribute before this point, while LoadUrl had no view to load into, is
    // loaded by Create.
    Create();
    return true;
}

int SWkeWebkit::Create() {
    if (m_view)
        return 0;
    const WkeFunctions& wke = Wke();
    m_view = wke.wkeCreateWebView();
    if (!m_view)
        return 1;
    wke.wkeSetTransparent(m_view, true);
    // Lets FindWebView map this view back to the control until Destroy removes it.
    RegisterWebView(m_view, this);
    wke.wkeSetNavigationToNewWindowEnable(m_view, false);
    wke.wkeOnLoadUrlFail(m_view, &OnLoadUrlFail, this);
    wke.wkeOnLoadingFinish(m_view, &OnLoadingFinish, this);
    wke.wkeOnCreateView(m_view, &OnCreateView, this);
    wke.wkeOnPaintUpdated(m_view, &OnPaintUpdated, this);
    wke.wkeOnLoadUrlBegin(m_view, &OnLoadUrlBegin, this);
    wke.wkeOnLoadUrlEnd(m_view, &OnLoadUrlEnd, this);
    wke.wkeOnURLChanged(m_view, &OnURLChanged, this);
    const SStringW cookies = GetCookieFilePath();
    wke.wkeSetCookieJarFullPath(m_view, cookies.c_str());
    wke.wkeSetLocalStorageFullPath(m_view, cookies.c_str());
    const wkeViewSettings settings{0, BackgroundArgb()};
    wke.wkeSetViewSettings(m_view, &settings);
    LoadUrl();
    // Goes through this class's SetAttribute, so it overrides any focusable value read before this
    // point.
    SetAttribute(L"focusable", L"1");
    return 0;
}

void SWkeWebkit::Destroy() {
    if (!m_view)
        return;
    // Unregistered first, so FindWebView stops returning this control before the view is
    // destroyed.
    UnregisterWebView(m_view);
    Wke().wkeSetHandle(m_view, 0);
    Wke().wkeDestroyWebView(m_view);
    // With the view cleared, any later Destroy, such as the destructor's, does nothing.
    m_view = nullptr;
}

void SWkeWebkit::LoadUrl() {
    if (m_view && !m_url.empty())
        Wke().wkeLoadURLW(m_view, m_url.c_str());
}

std::uint32_t SWkeWebkit::BackgroundArgb() const {
    SColor c = CR_INVALID;
    const SStringW text = GetAttribute(L"colorBkgnd");
    if (!text.empty())
        SApplication::Instance()->ResolveColor(text, c);
    // c holds red in its low byte, then green, blue and alpha; the result puts alpha on top, then
    // red, green and blue, so 0x80FF0000 becomes 0x800000FF.
    const std::uint32_t r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255, a = c >> 24;
    return a << 24 | r << 16 | g << 8 | b;
}

bool SWkeWebkit::SetAttribute(const SStringW& name, const SStringW& value, bool loading) {
    if (name == L"url") {
        // With url_changeLoad set, giving the same url again changes nothing; without it, the page
        // reloads. url_changeLoad must be set before url to take effect.
        if (m_loadOnChangeOnly && value == m_url)
            return true;
        m_url = value;
        LoadUrl();
    } else if (name == L"url_changeLoad") {
        m_loadOnChangeOnly = ParseDecimal(value) != 0;
    } else if (name == L"corner") {
        m_corner = ParseIntHexAllowed(value);
        Invalidate();
    } else if (name == L"alpha") {
        // Out-of-range values are pinned: "300" gives 255 and "-5" gives 0.
        m_opacity = std::clamp(ParseDecimal(value), 0, 255);
        Invalidate();
    } else if (name == L"focusable") {
        m_focusable = ParseDecimal(value) != 0;
    } else {
        return SWindow::SetAttribute(name, value, loading);
    }
    return true;
}

namespace {
// "-1" in a layout size asks for the content's size.
bool AsksForContent(const SStringW& sizeAttr, const SStringW& oneAttr, int index) {
    // An explicit width or height attribute decides alone; otherwise size must split into exactly
    // two parts, index 0 the width and 1 the height, so "-1,200" asks for the width only.
    if (!oneAttr.empty())
        return oneAttr == L"-1";
    std::vector<SStringW> parts = SplitText(sizeAttr, L',');
    return parts.size() == 2 && parts[size_t(index)] == L"-1";
}
} // namespace

QSize SWkeWebkit::ContentSize() const {
    if (!m_view)
        return QSize();
    // Engine pixels go back to control pixels: 1500 at factor 1.5 give 1000.
    const float f = EngineFactor();
    return QSize(int(float(Wke().wkeContentsWidth(m_view)) / f),
                 int(float(Wke().wkeContentsHeight(m_view)) / f));
}

QSize SWkeWebkit::GetDesiredSize(int wLimit, int hLimit) const {
    QSize own = SWindow::GetDesiredSize(wLimit, hLimit);
    if (!m_view)
        return own;
    const QSize content = ContentSize();
    const SStringW size = GetAttribute(L"size");
    if (AsksForContent(size, GetAttribute(L"width"), 0))
        own.setWidth(content.width());
    if (AsksForContent(size, GetAttribute(L"height"), 1))
        own.setHeight(content.height());
    return own;
}

void SWkeWebkit::Notify(int code) {
    EventWkeNotify evt(this, code);
    FireEvent(evt);
}

void SWkeWebkit::PostLoad(int result) {
    // The host learns of the load asynchronously, and only when there is a host; the intptr_t cast
    // keeps kWebViewLoadFailed negative in wParam.
    if (SHostWnd* host = GetHost())
        PostMessage(host->GetHwnd(), UM_WEBVIEW_LOAD, WPARAM(std::intptr_t(result)),
                    reinterpret_cast<LPARAM>(this));
}

void SWkeWebkit::OnLoadUrlFail(wkeWebView, void* param, const char*, void*) {
    Self(param)->PostLoad(kWebViewLoadFailed);
    Self(param)->Notify(EventWkeNotify::kLoadFailed);
}

void SWkeWebkit::OnLoadingFinish(wkeWebView, void* param, wkeString, int, wkeString) {
    Self(param)->PostLoad(0);
    Self(param)->Notify(EventWkeNotify::kLoadingFinished);
}

// A page that opens a window stays in this view.
wkeWebView SWkeWebkit::OnCreateView(wkeWebView view, void* param, int, wkeString, const void*) {
    Self(param)->Notify(EventWkeNotify::kCreateView);
    return view;
}

void SWkeWebkit::OnPaintUpdated(wkeWebView, void* param, const wkeViewBitmap*, int, int, int, int) {
    // The redraw makes OnPaint copy the engine's updated bitmap.
    Self(param)->Invalidate();
    Self(param)->Notify(EventWkeNotify::kPaintUpdated);
}

bool SWkeWebkit::OnLoadUrlBegin(wkeWebView, void* param, const char*, void*) {
    Self(param)->Notify(EventWkeNotify::kLoadBegin);
    return true;
}

void SWkeWebkit::OnLoadUrlEnd(wkeWebView, void* param, const char*, void*, void*, int) {
    Self(param)->Notify(EventWkeNotify::kLoadEnd);
}

void SWkeWebkit::OnURLChanged(wkeWebView, void* param, wkeString) {
    Self(param)->Notify(EventWkeNotify::kUrlChanged);
}
