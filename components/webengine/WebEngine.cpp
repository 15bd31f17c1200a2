// A web engine that renders nothing and runs no script. A view is a
// transparent bitmap of its size with no content; a load reports that it
// began, failed and ended, on the caller's (UI) thread, before it returns.
#include "online/web/WkeApi.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#define WKE_EXPORT extern "C" __attribute__((visibility("default")))

// Checks every definition below against the shared list.
#define WKE_DECLARE(ret, name, params) WKE_EXPORT ret name params;
// The declarations are extern "C", so a definition below whose parameters differ cannot be an
// overload and fails to compile.
WKE_FUNCTIONS(WKE_DECLARE)
#undef WKE_DECLARE

struct wkeStringTag {
    std::wstring text;
};

// What a wkeWebView handle points at: the size from the last wkeResize, its pixels, and the begin,
// fail and end callbacks with their params; every other callback setter drops what it is given.
struct wkeWebViewTag {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    wkeViewBitmap bitmap{};
    wkeLoadUrlFailCallback onFail = nullptr;
    void* failParam = nullptr;
    wkeLoadUrlBeginCallback onBegin = nullptr;
    void* beginParam = nullptr;
    wkeLoadUrlEndCallback onEnd = nullptr;
    void* endParam = nullptr;
};

namespace {
constexpr jsValue kUndefined = 0;

struct Binding {
    jsNativeFunction fn;
    void* param;
};

// views holds every handle created and not yet destroyed; the exports that touch a view check it
// here first, so a pointer not in the set is ignored.
struct Engine {
    std::set<wkeWebView> views;
    std::map<std::string, Binding> bindings; // kept, never called: no script runs
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

bool IsLive(wkeWebView view) {
    return view && TheEngine().views.count(view) != 0;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Code points past U+10FFFF and surrogate halves, which UTF-8 cannot carry, become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
        return;
    }
    int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    // (0xFF00 >> (extra + 1)) & 0xFF gives the lead byte's marker: 0xC0, 0xE0 or 0xF0 for 1, 2 or
    // 3 continuation bytes. For U+00E9, extra is 1, so the lead is 0xC0 | 0x03 = 0xC3 and the next
    // byte is 0x80 | 0x29 = 0xA9.
    out += char(((0xFF00 >> (extra + 1)) & 0xFF) | (c >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i)
        out += char(0x80 | ((c >> (6 * i)) & 0x3F));
}

std::string ToUtf8(const wchar_t* text) {
    std::string out;
    // Each wchar_t is taken as one whole code point; a null text gives an empty string.
    for (; text && *text; ++text)
        AppendUtf8(out, char32_t(*text));
    return out;
}
} // namespace

WKE_EXPORT void wkeInitializeEx(const wkeSettings*) {}

WKE_EXPORT void wkeEnableHighDPISupport() {}

WKE_EXPORT void wkeShutdown() {
    Engine& engine = TheEngine();
    for (wkeWebView view : engine.views)
        delete view;
    engine.views.clear();
    engine.bindings.clear();
}

WKE_EXPORT wkeWebView wkeCreateWebView() {
    // The unique_ptr frees the view if insert throws; the caller owns it only once it is in the
    // set.
    auto view = std::make_unique<wkeWebViewTag>();
    TheEngine().views.insert(view.get());
    return view.release();
}

WKE_EXPORT void wkeDestroyWebView(wkeWebView view) {
    // erase gives 0 for a handle not in the set, so a second destroy or a foreign pointer deletes
    // nothing.
    if (TheEngine().views.erase(view))
        delete view;
}

WKE_EXPORT void wkeSetHandle(wkeWebView, wkeHostHandle) {}

WKE_EXPORT void wkeSetTransparent(wkeWebView, bool) {}

WKE_EXPORT void wkeSetViewSettings(wkeWebView, const wkeViewSettings*) {}

WKE_EXPORT void wkeSetNavigationToNewWindowEnable(wkeWebView, bool) {}

WKE_EXPORT void wkeSetCookieJarFullPath(wkeWebView, const wchar_t*) {}

WKE_EXPORT void wkeSetLocalStorageFullPath(wkeWebView, const wchar_t*) {}

WKE_EXPORT void wkeOnLoadUrlFail(wkeWebView view, wkeLoadUrlFailCallback cb, void* param) {
    // Each setter keeps one callback and param; a later call replaces them, and a view not in the
    // set is ignored.
    if (IsLive(view)) {
        view->onFail = cb;
        view->failParam = param;
    }
}

WKE_EXPORT void wkeOnLoadingFinish(wkeWebView, wkeLoadingFinishCallback, void*) {}

WKE_EXPORT void wkeOnCreateView(wkeWebView, wkeCreateViewCallback, void*) {}

WKE_EXPORT void wkeOnPaintUpdated(wkeWebView, wkePaintUpdatedCallback, void*) {}

WKE_EXPORT void wkeOnLoadUrlBegin(wkeWebView view, wkeLoadUrlBeginCallback cb, void* param) {
    if (IsLive(view)) {
        view->onBegin = cb;
        view->beginParam = param;
    }
}

WKE_EXPORT void wkeOnLoadUrlEnd(wkeWebView view, wkeLoadUrlEndCallback cb, void* param) {
    if (IsLive(view)) {
        view->onEnd = cb;
        view->endParam = param;
    }
}

WKE_EXPORT void wkeOnURLChanged(wkeWebView, wkeURLChangedCallback, void*) {}

// A handler may destroy the view, so it is looked up again after each one.
WKE_EXPORT void wkeLoadURLW(wkeWebView view, const wchar_t* url) {
    if (!IsLive(view))
        return;
    const std::string address = ToUtf8(url);
    // A begin handler that returns false cancels the load: neither fail nor end is called.
    if (view->onBegin && !view->onBegin(view, view->beginParam, address.c_str(), nullptr))
        return;
    if (IsLive(view) && view->onFail)
        view->onFail(view, view->failParam, address.c_str(), nullptr);
    if (IsLive(view) && view->onEnd)
        view->onEnd(view, view->endParam, address.c_str(), nullptr, nullptr, 0);
}

WKE_EXPORT void wkeResize(wkeWebView view, int width, int height) {
    if (!IsLive(view) || width < 0 || height < 0)
        return;
    view->width = width;
    view->height = height;
    // Each resize clears the picture back to all zero.
    view->pixels.assign(std::size_t(width) * std::size_t(height), 0u);
}

WKE_EXPORT const wkeViewBitmap* wkeGetViewDC(wkeWebView view) {
    if (!IsLive(view))
        return nullptr;
    // Refreshed on each call to follow the last resize; the pointer belongs to the view.
    view->bitmap = {view->width, view->height, view->pixels.data()};
    return &view->bitmap;
}

WKE_EXPORT int wkeContentsWidth(wkeWebView) {
    return 0;
}

WKE_EXPORT int wkeContentsHeight(wkeWebView) {
    return 0;
}

// No input is handled: each event call reports false.
WKE_EXPORT bool wkeFireMouseEvent(wkeWebView, unsigned, int, int, unsigned) {
    return false;
}

WKE_EXPORT bool wkeMouseEvent(wkeWebView, unsigned, int, int, unsigned) {
    return false;
}

WKE_EXPORT bool wkeFireMouseWheelEvent(wkeWebView, int, int, int, unsigned) {
    return false;
}

WKE_EXPORT bool wkeFireKeyDownEvent(wkeWebView, unsigned, unsigned, bool) {
    return false;
}

WKE_EXPORT bool wkeFireKeyUpEvent(wkeWebView, unsigned, unsigned, bool) {
    return false;
}

WKE_EXPORT bool wkeFireKeyPressEvent(wkeWebView, unsigned, unsigned, bool) {
    return false;
}

WKE_EXPORT wkeRect wkeGetCaret(wkeWebView) {
    return wkeRect{0, 0, 0, 0};
}

WKE_EXPORT void wkeSetFocus(wkeWebView) {}

WKE_EXPORT void wkeKillFocus(wkeWebView) {}

WKE_EXPORT int wkeGetCursorInfoType(wkeWebView) {
    return 0;
}

WKE_EXPORT const wchar_t* wkeToStringW(wkeString text) {
    // A null string gives an empty text, never a null pointer.
    return text ? text->text.c_str() : L"";
}

// No script runs: this and the js helpers below return kUndefined, empty text, 0 or no view.
WKE_EXPORT jsValue wkeRunJSW(wkeWebView, const wchar_t*) {
    return kUndefined;
}

WKE_EXPORT void wkeJsBindFunction(const char* name, jsNativeFunction fn, void* param, unsigned) {
    // Binding a name again replaces its function; a null name is ignored.
    if (name)
        TheEngine().bindings[name] = Binding{fn, param};
}

WKE_EXPORT jsValue jsArg(jsExecState, int) {
    return kUndefined;
}

WKE_EXPORT const wchar_t* jsToStringW(jsExecState, jsValue) {
    return L"";
}

WKE_EXPORT const wchar_t* jsToTempStringW(jsExecState, jsValue) {
    return L"";
}

WKE_EXPORT int jsToInt(jsExecState, jsValue) {
    return 0;
}

WKE_EXPORT wkeWebView jsGetWebView(jsExecState) {
    return nullptr;
}

WKE_EXPORT jsValue jsUndefined() {
    return kUndefined;
}
