#pragma once
// The web engine's C interface as the program calls it. WKE_FUNCTIONS lists
// every function once: the engine component declares its exports from it and
// the loader builds its table from it, so the two cannot drift apart.
// Handles are opaque; script values are 64-bit values of the engine. Every
// call is made on the UI thread, and the engine calls back on that thread.
#include <cstdint>

extern "C" {
typedef struct wkeWebViewTag* wkeWebView;
typedef struct wkeStringTag* wkeString;
typedef struct jsExecStateTag* jsExecState;
typedef std::int64_t jsValue;
// The window that hosts a view (a window id of platform/messages), 0 for none.
typedef std::uintptr_t wkeHostHandle;
// No field is used: the program passes no settings.
typedef struct wkeSettings wkeSettings;

struct wkeRect {
    int x, y, w, h;
};

// size 0 (the view's own size); bgColor 0xAARRGGBB.
struct wkeViewSettings {
    int size;
    std::uint32_t bgColor;
};

// The page: width x height premultiplied 32-bit pixels, rows packed, each
// pixel 0xAARRGGBB as an integer. Owned by the view; valid until its next call.
struct wkeViewBitmap {
    int width;
    int height;
    const std::uint32_t* pixels;
};

typedef void (*wkeLoadUrlFailCallback)(wkeWebView view, void* param, const char* url, void* job);
typedef void (*wkeLoadingFinishCallback)(wkeWebView view, void* param, wkeString url, int result,
                                         wkeString failedReason);
// Returns the view the new page goes into.
typedef wkeWebView (*wkeCreateViewCallback)(wkeWebView view, void* param, int navigationType,
                                            wkeString url, const void* features);
typedef void (*wkePaintUpdatedCallback)(wkeWebView view, void* param, const wkeViewBitmap* bitmap,
                                        int x, int y, int cx, int cy);
// True lets the load go on.
typedef bool (*wkeLoadUrlBeginCallback)(wkeWebView view, void* param, const char* url, void* job);
typedef void (*wkeLoadUrlEndCallback)(wkeWebView view, void* param, const char* url, void* job,
                                      void* buf, int len);
typedef void (*wkeURLChangedCallback)(wkeWebView view, void* param, wkeString url);
// A global script function bound to native code; returns a script value.
typedef jsValue (*jsNativeFunction)(jsExecState es, void* param);
}

// X(return type, name, parameter list)
#define WKE_FUNCTIONS(X)                                                                           \
    X(void, wkeInitializeEx, (const wkeSettings* settings))                                        \
    X(void, wkeEnableHighDPISupport, ())                                                           \
    X(void, wkeShutdown, ())                                                                       \
    X(wkeWebView, wkeCreateWebView, ())                                                            \
    X(void, wkeDestroyWebView, (wkeWebView view))                                                  \
    X(void, wkeSetHandle, (wkeWebView view, wkeHostHandle window))                                 \
    X(void, wkeSetTransparent, (wkeWebView view, bool transparent))                                \
    X(void, wkeSetViewSettings, (wkeWebView view, const wkeViewSettings* settings))                \
    X(void, wkeSetNavigationToNewWindowEnable, (wkeWebView view, bool enable))                     \
    X(void, wkeSetCookieJarFullPath, (wkeWebView view, const wchar_t* path))                       \
    X(void, wkeSetLocalStorageFullPath, (wkeWebView view, const wchar_t* path))                    \
    X(void, wkeOnLoadUrlFail, (wkeWebView view, wkeLoadUrlFailCallback cb, void* param))           \
    X(void, wkeOnLoadingFinish, (wkeWebView view, wkeLoadingFinishCallback cb, void* param))       \
    X(void, wkeOnCreateView, (wkeWebView view, wkeCreateViewCallback cb, void* param))             \
    X(void, wkeOnPaintUpdated, (wkeWebView view, wkePaintUpdatedCallback cb, void* param))         \
    X(void, wkeOnLoadUrlBegin, (wkeWebView view, wkeLoadUrlBeginCallback cb, void* param))         \
    X(void, wkeOnLoadUrlEnd, (wkeWebView view, wkeLoadUrlEndCallback cb, void* param))             \
    X(void, wkeOnURLChanged, (wkeWebView view, wkeURLChangedCallback cb, void* param))             \
    X(void, wkeLoadURLW, (wkeWebView view, const wchar_t* url))                                    \
    X(void, wkeResize, (wkeWebView view, int width, int height))                                   \
    X(const wkeViewBitmap*, wkeGetViewDC, (wkeWebView view))                                       \
    X(int, wkeContentsWidth, (wkeWebView view))                                                    \
    X(int, wkeContentsHeight, (wkeWebView view))                                                   \
    X(bool, wkeFireMouseEvent, (wkeWebView view, unsigned msg, int x, int y, unsigned flags))      \
    X(bool, wkeMouseEvent, (wkeWebView view, unsigned msg, int x, int y, unsigned flags))          \
    X(bool, wkeFireMouseWheelEvent, (wkeWebView view, int x, int y, int delta, unsigned flags))    \
    X(bool, wkeFireKeyDownEvent, (wkeWebView view, unsigned code, unsigned flags, bool sys))       \
    X(bool, wkeFireKeyUpEvent, (wkeWebView view, unsigned code, unsigned flags, bool sys))         \
    X(bool, wkeFireKeyPressEvent, (wkeWebView view, unsigned code, unsigned flags, bool sys))      \
    X(wkeRect, wkeGetCaret, (wkeWebView view))                                                     \
    X(void, wkeSetFocus, (wkeWebView view))                                                        \
    X(void, wkeKillFocus, (wkeWebView view))                                                       \
    X(int, wkeGetCursorInfoType, (wkeWebView view))                                                \
    X(const wchar_t*, wkeToStringW, (wkeString text))                                              \
    X(jsValue, wkeRunJSW, (wkeWebView view, const wchar_t* script))                                \
    X(void, wkeJsBindFunction,                                                                     \
      (const char* name, jsNativeFunction fn, void* param, unsigned argCount))                     \
    X(jsValue, jsArg, (jsExecState es, int index))                                                 \
    X(const wchar_t*, jsToStringW, (jsExecState es, jsValue value))                                \
    X(const wchar_t*, jsToTempStringW, (jsExecState es, jsValue value))                            \
    X(int, jsToInt, (jsExecState es, jsValue value))                                               \
    X(wkeWebView, jsGetWebView, (jsExecState es))                                                  \
    X(jsValue, jsUndefined, ())

// The engine's file in the program folder. Loaded by absolute path only: a
// bare name would find the system's own libnode.so.
inline constexpr char kWebEngineFileName[] = "libnode.so";
