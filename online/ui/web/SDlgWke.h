#pragma once
// A modal dialog hosting one web view: a loading panel until the page has
// loaded, then the dialog takes the page's size; an error panel with a
// refresh link when the load fails. Pages in it may call the script functions
// bound by BindWebDialogScripts.
#include "kit/program/SDlgBase.h"
#include "online/web/WkeApi.h"

class SWkeWebkit;

// Posted to the dialog by its script handlers; wParam is the code.
constexpr UINT UM_WEBDLG_NOTIFY = WM_USER + 133;

class SDlgWke : public SDlgBase {
public:
    static constexpr int kLoadingPanelDp = 140;
    static constexpr int kErrorPanelDp = 160;
    static constexpr int kRoundCorner = 4;
    static constexpr int kFadeInMs = 80;
    // The load state: not loaded yet or failed, and loaded.
    static constexpr int kNotLoaded = -9999;
    static constexpr int kLoaded = 0;

    SDlgWke();
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // The page the view loads when the dialog opens.
    const SStringW& GetUrl() const { return m_url; }
    void SetUrl(const SStringW& url) { m_url = url; }
    int GetLoadState() const { return m_loadState; }
    // The view's engine handle; null without a view.
    wkeWebView GetWebView() const;

    bool ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The refresh link "btn_flush".
    bool OnFireEvent(EventArgs& evt) override;

    // Page script functions, each answering undefined:
    //   jsCopyTextData(text): the text onto the clipboard;
    //   jsCommonTipDlg(): closes the dialog that shows the calling page;
    //   jsAboutDlgNotify(code, address): -1 ends that dialog with 8, 2 opens
    //     the address when it is an http or https one;
    //   wc_OpenUrl(address): opens an http or https address.
    // A page in a view no control shows reaches nothing.
    static void BindWebDialogScripts();

private:
    void OnInit();
    void OnWebViewLoad(int state);
    void OnNotify(int code);
    void ApplyCorner(int corner);
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void ShowErrorPanel();
    void HideErrorPanel();
    void CollapseCaption();
    void FadeIn();
    int Scaled(int dp) const;

    static jsValue JsCopyTextData(jsExecState es, void* param);
    static jsValue JsCommonTipDlg(jsExecState es, void* param);
    static jsValue JsAboutDlgNotify(jsExecState es, void* param);
    static jsValue JsOpenUrl(jsExecState es, void* param);

    SWindow* m_root = nullptr;
    SWindow* m_error = nullptr;
    SWindow* m_caption = nullptr;
    SWindow* m_loading = nullptr;
    SWindow* m_title = nullptr;
    SWkeWebkit* m_view = nullptr;
    bool m_initialised = false;
    int m_mode = 1;
    int m_loadState = kNotLoaded;
    bool m_loadingShown = false;
    SStringW m_url;
};
