/*
 * Stands in for the web engine's function table. The constructor makes this object the current
 * one, fills a WkeFunctions table on top of the no-op table with capture-less lambdas that reach
 * the object through the static Current(), and installs that table. The destructor removes the
 * table again. Each lambda records a call name, stores the callbacks or settings it is given, or
 * returns fields a test set beforehand. A script call carries a Call through the jsExecState
 * handle, so argument values are indexes into its texts. A second live instance would take over
 * Current, and destroying either one clears both Current and the installed table.
 */
#pragma once
// A scripted web engine for tests: every call is recorded, views are numbered
// handles, pages come from a test's bitmap and bound script functions can be
// called with text arguments. Install() puts its table in use until the
// object goes.
#include "online/web/WebEngine.h"

#include <cstdint>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

class FakeWke {
public:
    // A script call: its text arguments and the view it comes from.
    struct Call {
        // jsArg returns an index into these texts as its value.
        std::vector<std::wstring> args;
        wkeWebView view = nullptr;
    };
    struct Binding {
        jsNativeFunction fn = nullptr;
        void* param = nullptr;
        // The count given to wkeJsBindFunction. CallJs passes every text whatever this count is.
        unsigned argCount = 0;
    };
    // The value wkeRunJSW and jsUndefined return, which tests compare against.
    static constexpr jsValue kUndefined = 0x7D7D;

    FakeWke() {
        // Set first because every table entry reaches the object only through Current.
        Current() = this;
        // Entries that Fill does not set stay as the no-op table has them.
        m_table = NoopWkeFunctions();
        Fill();
        SetWkeFunctionsForTests(&m_table);
    }
    ~FakeWke() {
        // The table is removed before Current is cleared, so no entry can run while Current is
        // null.
        SetWkeFunctionsForTests(nullptr);
        Current() = nullptr;
    }
    // Copying is deleted because Current holds the address of this one object.
    FakeWke(const FakeWke&) = delete;
    FakeWke& operator=(const FakeWke&) = delete;

    // What the engine was asked, in order: "create", "transparent", "onFail", ...
    std::vector<std::string> calls;
    // When false, wkeCreateWebView still records "create" but returns a null view.
    bool createViews = true;
    int contentsWidth = 0, contentsHeight = 0;
    int cursorKind = 0;
    wkeRect caret{0, 0, 0, 0}; // in engine pixels
    // The answer every input entry returns.
    bool answerInput = true;
    std::wstring lastUrl, cookieJar, localStorage;
    int loads = 0;
    // Keeps its initial value until wkeSetViewSettings copies one in.
    wkeViewSettings settings{-1, 0};
    std::vector<std::wstring> scripts;
    std::map<std::string, Binding> bindings;
    struct Input {
        std::string kind;
        unsigned msg;
        int x, y, delta;
        unsigned flags;
    };
    std::vector<Input> input;
    int resizedWidth = -1, resizedHeight = -1;
    // wkeGetViewDC returns a bitmap pointing into pixels with pageWidth by pageHeight as its size.
    // The pointer holds only until the vector reallocates.
    std::vector<std::uint32_t> pixels;
    int pageWidth = 0, pageHeight = 0;
    // Set only by wkeOnLoadUrlFail; FinishLoad and FailLoad pass it back to the callbacks.
    void* viewParam = nullptr; // the control behind the last view's callbacks
    wkeLoadingFinishCallback onFinish = nullptr;
    wkeLoadUrlFailCallback onFail = nullptr;
    wkeLoadUrlBeginCallback onBegin = nullptr;
    wkeLoadUrlEndCallback onEnd = nullptr;
    wkePaintUpdatedCallback onPaint = nullptr;
    wkeCreateViewCallback onCreate = nullptr;
    wkeURLChangedCallback onUrl = nullptr;
    wkeWebView lastView = nullptr;

    // Runs a bound script function as a page would; its result.
    jsValue CallJs(const std::string& name, std::vector<std::wstring> args,
                   wkeWebView view = nullptr) {
        // An unbound name returns 0, not kUndefined, and calls nothing.
        auto it = bindings.find(name);
        if (it == bindings.end())
            return 0;
        Call call{std::move(args), view};
        // The Call's address stands in for the exec state and lives only on this frame, so a bound
        // function must not keep it after returning.
        return it->second.fn(reinterpret_cast<jsExecState>(&call), it->second.param);
    }
    // Both need wkeOnLoadingFinish or wkeOnLoadUrlFail to have stored a callback first.
    void FinishLoad() { onFinish(lastView, viewParam, nullptr, 0, nullptr); }
    void FailLoad() { onFail(lastView, viewParam, "x", nullptr); }

private:
    // A function-local static holds the object because capture-less lambdas, which must convert to
    // function pointers, cannot hold this.
    static FakeWke*& Current() {
        static FakeWke* current = nullptr;
        return current;
    }
    static FakeWke& F() { return *Current(); }
    // Turns the exec state back into the Call that CallJs made.
    static Call& C(jsExecState es) { return *reinterpret_cast<Call*>(es); }

    void Fill() {
        WkeFunctions& t = m_table;
        t.wkeCreateWebView = [] {
            F().calls.push_back("create");
            if (!F().createViews)
                return wkeWebView(nullptr);
            // The counter is static, so handles stay distinct even across FakeWke objects: the
            // first view is 0x1010, the next 0x1020.
            static std::uintptr_t next = 0x1000;
            next += 0x10;
            F().lastView = reinterpret_cast<wkeWebView>(next);
            return F().lastView;
        };
        t.wkeDestroyWebView = [](wkeWebView) { F().calls.push_back("destroy"); };
        t.wkeSetHandle = [](wkeWebView, wkeHostHandle h) {
            // A null host handle is recorded as "handle null".
            F().calls.push_back(h ? "handle" : "handle null");
        };
        t.wkeSetTransparent = [](wkeWebView, bool) { F().calls.push_back("transparent"); };
        t.wkeSetViewSettings = [](wkeWebView, const wkeViewSettings* s) {
            F().calls.push_back("settings");
            F().settings = *s;
        };
        t.wkeSetNavigationToNewWindowEnable = [](wkeWebView, bool) {
            F().calls.push_back("noNewWindow");
        };
        t.wkeSetCookieJarFullPath = [](wkeWebView, const wchar_t* p) {
            F().calls.push_back("cookieJar");
            F().cookieJar = p;
        };
        t.wkeSetLocalStorageFullPath = [](wkeWebView, const wchar_t* p) {
            F().calls.push_back("localStorage");
            F().localStorage = p;
        };
        // The only registration that keeps its param, so viewParam refers to the control that
        // registered the fail callback.
        t.wkeOnLoadUrlFail = [](wkeWebView, wkeLoadUrlFailCallback cb, void* p) {
            F().calls.push_back("onFail");
            F().onFail = cb;
            F().viewParam = p;
        };
        t.wkeOnLoadingFinish = [](wkeWebView, wkeLoadingFinishCallback cb, void*) {
            F().calls.push_back("onFinish");
            F().onFinish = cb;
        };
        t.wkeOnCreateView = [](wkeWebView, wkeCreateViewCallback cb, void*) {
            F().calls.push_back("onCreateView");
            F().onCreate = cb;
        };
        t.wkeOnPaintUpdated = [](wkeWebView, wkePaintUpdatedCallback cb, void*) {
            F().calls.push_back("onPaint");
            F().onPaint = cb;
        };
        t.wkeOnLoadUrlBegin = [](wkeWebView, wkeLoadUrlBeginCallback cb, void*) {
            F().calls.push_back("onBegin");
            F().onBegin = cb;
        };
        t.wkeOnLoadUrlEnd = [](wkeWebView, wkeLoadUrlEndCallback cb, void*) {
            F().calls.push_back("onEnd");
            F().onEnd = cb;
        };
        t.wkeOnURLChanged = [](wkeWebView, wkeURLChangedCallback cb, void*) {
            F().calls.push_back("onUrl");
            F().onUrl = cb;
        };
        t.wkeLoadURLW = [](wkeWebView, const wchar_t* url) {
            F().calls.push_back("load");
            F().lastUrl = url;
            ++F().loads;
        };
        t.wkeResize = [](wkeWebView, int w, int h) {
            F().resizedWidth = w;
            F().resizedHeight = h;
        };
        t.wkeGetViewDC = [](wkeWebView) {
            // A single static bitmap is rewritten on each call, so an earlier pointer sees the
            // newest size and pixels.
            static wkeViewBitmap bitmap;
            bitmap = {F().pageWidth, F().pageHeight, F().pixels.data()};
            return static_cast<const wkeViewBitmap*>(&bitmap);
        };
        t.wkeContentsWidth = [](wkeWebView) { return F().contentsWidth; };
        t.wkeContentsHeight = [](wkeWebView) { return F().contentsHeight; };
        t.wkeFireMouseEvent = [](wkeWebView, unsigned m, int x, int y, unsigned fl) {
            F().input.push_back({"mouse", m, x, y, 0, fl});
            return F().answerInput;
        };
        t.wkeMouseEvent = [](wkeWebView, unsigned m, int x, int y, unsigned fl) {
            // wkeMouseEvent is recorded under the kind "leave" to tell it apart from
            // wkeFireMouseEvent.
            F().input.push_back({"leave", m, x, y, 0, fl});
            return F().answerInput;
        };
        t.wkeFireMouseWheelEvent = [](wkeWebView, int x, int y, int d, unsigned fl) {
            F().input.push_back({"wheel", 0, x, y, d, fl});
            return F().answerInput;
        };
        t.wkeFireKeyDownEvent = [](wkeWebView, unsigned code, unsigned fl, bool) {
            F().input.push_back({"keydown", code, 0, 0, 0, fl});
            return F().answerInput;
        };
        t.wkeFireKeyUpEvent = [](wkeWebView, unsigned code, unsigned fl, bool) {
            F().input.push_back({"keyup", code, 0, 0, 0, fl});
            return F().answerInput;
        };
        t.wkeFireKeyPressEvent = [](wkeWebView, unsigned code, unsigned fl, bool) {
            F().input.push_back({"char", code, 0, 0, 0, fl});
            return F().answerInput;
        };
        t.wkeSetFocus = [](wkeWebView) { F().calls.push_back("focus"); };
        t.wkeKillFocus = [](wkeWebView) { F().calls.push_back("killFocus"); };
        t.wkeGetCursorInfoType = [](wkeWebView) { return F().cursorKind; };
        t.wkeGetCaret = [](wkeWebView) { return F().caret; };
        t.wkeRunJSW = [](wkeWebView, const wchar_t* s) {
            F().scripts.push_back(s);
            return kUndefined;
        };
        t.wkeJsBindFunction = [](const char* name, jsNativeFunction fn, void* p, unsigned n) {
            F().bindings[name] = Binding{fn, p, n};
        };
        // The index itself is the value: jsArg(es, 2) gives 2, which jsToStringW reads as args[2].
        // An index past the end gives empty text or 0.
        t.jsArg = [](jsExecState, int i) { return jsValue(i); };
        t.jsToStringW = [](jsExecState es, jsValue v) {
            return size_t(v) < C(es).args.size() ? C(es).args[size_t(v)].c_str() : L"";
        };
        // The temporary-string entry returns the same pointer as jsToStringW.
        t.jsToTempStringW = t.jsToStringW;
        t.jsToInt = [](jsExecState es, jsValue v) {
            // The text is read as base 10, so non-numeric text gives 0.
            return size_t(v) < C(es).args.size()
                       ? int(std::wcstol(C(es).args[size_t(v)].c_str(), nullptr, 10))
                       : 0;
        };
        t.jsGetWebView = [](jsExecState es) { return C(es).view; };
        t.jsUndefined = [] { return kUndefined; };
    }

    WkeFunctions m_table;
};
