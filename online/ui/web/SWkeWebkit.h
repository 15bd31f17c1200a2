#pragma once
// A kit control showing one off-screen view of the web engine: it makes the
// view with the control, forwards input, focus and cursor handling to it,
// draws the view's bitmap and reports the engine's page events. UI thread only.
#include "kit/SWindow.h"
#include "online/web/WkeApi.h"

#include <Qt>

// Posted to the control's host window for a finished (wParam 0) or failed
// (wParam kWebViewLoadFailed) load; lParam is the control.
constexpr UINT UM_WEBVIEW_LOAD = WM_USER + 134;
constexpr int kWebViewLoadFailed = -9999;

// Window messages the control takes from its host (Windows numbering).
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// The engine's page events, fired as the kit event "on_wkenotify".
struct EventWkeNotify : EventArgs {
    static constexpr int kEventId = 32071414;
    static constexpr const wchar_t* kEventName = L"on_wkenotify";
    enum Code {
        kCreateView = 0,
        kLoadingFinished = 1,
        kLoadFailed = 2,
        kLoadBegin = 3,
        kLoadEnd = 4,
        kPaintUpdated = 5,
        kUrlChanged = 6,
    };
    EventWkeNotify(SWindow* sender, int code_) : EventArgs(kEventId, sender), code(code_) {}
    int code;
};

class SWkeWebkit : public SWindow {
    SKIT_CLASS(SWkeWebkit, SWindow, L"wkeWebkit")
public:
    // Registers "on_wkenotify", so handlers can subscribe to it by name.
    SWkeWebkit();
    ~SWkeWebkit() override;

    // The screen's DPI as a percentage of 96, one value for every view; set
    // at start-up. 100 until then.
    static void SetScreenDpiPercent(int percent);
    static int GetScreenDpiPercent();
    // The cookie and local-storage file: cookie.dat in the program-data folder.
    static SStringW GetCookieFilePath();

    // Makes the engine's view (the control's create step, run once the
    // control is read from its layout): 0, or 1 when the engine gives none.
    int Create();
    wkeWebView GetWebView() const { return m_view; }
    const SStringW& GetUrl() const { return m_url; }
    // Engine pixels per control pixel: the screen DPI percent over the kit scale.
    float EngineFactor() const;

    bool InitFromXml(pugi::xml_node node) override;
    // "url", "url_changeLoad", "corner", "alpha" (opacity 0..255) and
    // "focusable"; every other attribute goes to the kit.
    bool SetAttribute(const SStringW& name, const SStringW& value, bool loading = false) override;
    // The page's content size in control pixels (empty without a view).
    QSize ContentSize() const;
    // The page's content size where the layout asks for the content's size.
    QSize GetDesiredSize(int wLimit, int hLimit) const override;
    bool IsFocusable() const override { return m_focusable; }

    // Mouse, wheel, key and cursor messages in Windows form, with host
    // coordinates; handled as the engine answers.
    bool ProcessHostMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnLButtonDown(const QPoint& pt) override;
    void OnLButtonUp(const QPoint& pt) override;
    void OnLButtonDblClk(const QPoint& pt) override;
    void OnMouseMove(const QPoint& pt) override;
    void OnMouseLeave() override;
    bool OnMouseWheel(int delta, UINT keys) override;
    // The control wants every key while it has a view.
    bool OnKeyDown(int key, const QString& text) override;
    // Focus also tells the input method whether composed text is taken here.
    void OnSetFocus() override;
    void OnKillFocus() override;
    // The engine's caret, in control pixels from the client origin; false
    // without a view.
    bool GetInputCaretRect(QRect& out) const override;
    void OnSize(const QSize& size) override;
    // The factor changes with the scale, so the engine is resized too.
    void OnScaleChanged() override;

protected:
    void OnPaint(QPainter& p) override;

private:
    void LoadUrl();
    void Destroy();
    void Notify(int code);
    void PostLoad(int result);
    bool OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnWheelMessage(WPARAM wParam, LPARAM lParam);
    bool OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnSetCursor();
    void ResizeEngineView(const QSize& size);
    std::uint32_t BackgroundArgb() const;

    static void OnLoadUrlFail(wkeWebView, void* param, const char*, void*);
    static void OnLoadingFinish(wkeWebView, void* param, wkeString, int, wkeString);
    static wkeWebView OnCreateView(wkeWebView view, void* param, int, wkeString, const void*);
    static void OnPaintUpdated(wkeWebView, void* param, const wkeViewBitmap*, int, int, int, int);
    static bool OnLoadUrlBegin(wkeWebView, void* param, const char*, void*);
    static void OnLoadUrlEnd(wkeWebView, void* param, const char*, void*, void*, int);
    static void OnURLChanged(wkeWebView, void* param, wkeString);

    wkeWebView m_view = nullptr;
    SStringW m_url;
    bool m_loadOnChangeOnly = false;
    int m_corner = 0;
    int m_opacity = 255;
    bool m_focusable = false;
    bool m_buttonDown = false;
    QPoint m_lastMouse;
};

// The system cursor for the engine's cursor kind.
Qt::CursorShape WkeCursorShape(int kind);
// A Qt key as a Windows virtual-key code; 0 when it has none.
unsigned VirtualKeyFromQt(int key);
