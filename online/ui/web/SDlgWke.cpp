/*
 * Moves a web dialog through a few states. OnInit shows a loading panel and starts the load;
 * UM_WEBVIEW_LOAD then either sizes the dialog to the page or shows the error panel; the refresh
 * link goes back to loading. m_loadingShown and m_loadState record which state is showing, so a
 * DPI change can redraw it, and page scripts end the dialog through UM_WEBDLG_NOTIFY. Each helper
 * checks its control pointers, which WM_DESTROY clears.
 */
#include "online/ui/web/SDlgWke.h"

#include "kit/SApplication.h"
#include "kit/program/ResourceNames.h"
#include "online/ui/web/SWkeWebkit.h"

#include <QPropertyAnimation>
#include <QWidget>
#include <cmath>

namespace {
// Switches a control to a style class of the dialog's theme.
void ApplyClass(SWindow* control, const SStringW& name) {
    if (!control)
        return;
    // The class attribute is set first and the attributes of the matching theme style are copied
    // over it; with no such style only the class changes.
    control->SetAttribute(L"class", name);
    if (const SAttributes* style = SApplication::Instance()->FindStyle(name))
        for (const auto& attr : *style)
            control->SetAttribute(attr.first, attr.second);
}

QSize Padding(SWindow* root) {
    int pad[4] = {0, 0, 0, 0};
    if (root)
        root->GetPadding(pad);
    // Entries 0 and 2 add up to the width and entries 1 and 3 to the height; without a root the
    // padding is zero.
    return QSize(pad[0] + pad[2], pad[1] + pad[3]);
}
} // namespace

SDlgWke::SDlgWke() : SDlgBase(R::LAYOUTGLOBAL::XML_WKEDLG) {}

wkeWebView SDlgWke::GetWebView() const {
    return m_view ? m_view->GetWebView() : nullptr;
}

int SDlgWke::Scaled(int dp) const {
    // GetScale is a percentage and the result is rounded half up: 140 dp at 133 gives 186.2, so
    // 186.
    return int(std::floor(dp * GetScale() / 100.0 + 0.5));
}

bool SDlgWke::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        // Returning here keeps the base from seeing WM_INITDIALOG twice, since OnInit passes it on
        // itself.
        OnInit();
        return true;
    }
    if (msg == UM_WEBVIEW_LOAD) {
        // Posted messages can arrive after the window is gone, and without a handle they are
        // dropped.
        if (GetHwnd())
            OnWebViewLoad(int(wParam));
        return true;
    }
    if (msg == UM_WEBDLG_NOTIFY) {
        if (GetHwnd())
            OnNotify(int(wParam));
        return true;
    }
    if (msg == WM_CLOSE) {
        OnClose();
        return true;
    }
    if (msg == WM_DESTROY)
        m_root = m_error = m_caption = m_loading = m_title = m_view = nullptr;
    const bool handled = SDlgBase::ProcessWindowMessage(msg, wParam, lParam, result);
    // The base has re-laid the dialog out for the new scale; the page sizes it
    // again. A page still loading has not failed: the loading panel is sized again.
    if (msg == WM_DPICHANGED && m_initialised) {
        // Otherwise the saved load state is sent again, which resizes a loaded page or redraws the
        // error panel after a failure.
        if (m_loadingShown)
            ShowLoadingPanel();
        else
            SendMessage(UM_WEBVIEW_LOAD, WPARAM(std::intptr_t(m_loadState)));
    }
    return handled;
}

void SDlgWke::OnInit() {
    m_root = FindChildByName(L"wnd_root");
    m_error = FindChildByName(L"wnd_error");
    m_caption = FindChildByName(L"caption_wke");
    m_loading = FindChildByName(L"wnd_loading");
    m_title = FindChildByName(L"title_name");
    m_view = FindChildByName2<SWkeWebkit>(L"wke_test");
    LRESULT result = 0;
    // The base handles WM_INITDIALOG only here, after the controls were found.
    SDlgBase::ProcessWindowMessage(WM_INITDIALOG, 0, 0, result);
    BindWebDialogScripts();
    HideErrorPanel();
    CollapseCaption();
    ApplyCorner(kRoundCorner);
    ShowLoadingPanel();
    // This is set before the url, so from here on a DPI change redraws the current state.
    m_initialised = true;
    if (m_view && !m_url.empty())
        m_view->SetAttribute(L"url", m_url);
}

void SDlgWke::OnWebViewLoad(int state) {
    // Every state other than kLoaded counts as a failure.
    m_loadState = state == kLoaded ? kLoaded : kNotLoaded;
    if (m_loadState == kNotLoaded) {
        CollapseCaption();
        ShowErrorPanel();
        FadeIn();
        return;
    }
    HideErrorPanel();
    const QSize content = m_view ? m_view->ContentSize() : QSize();
    const QSize pad = Padding(m_root);
    const int captionHeight = m_caption ? m_caption->GetWindowRect().height() : 0;
    // Example: a 400×300 page with 8 pixels of padding on each side and a caption 0 high gives a
    // 416×316 dialog.
    const QSize size(content.width() + pad.width(),
                     captionHeight + pad.height() + content.height());
    ApplyCorner(0);
    CollapseCaption();
    MoveWindow(QRect(GetWindowRect().topLeft(), size));
    CenterWindow(GetOwner());
    const bool wasLoading = m_loadingShown;
    HideLoadingPanel();
    // Only a load that replaces the loading panel fades in, so resizing a loaded page after a DPI
    // change does not.
    if (wasLoading)
        FadeIn();
    CenterWindow(GetOwner());
    if (m_view)
        m_view->SetFocus();
}

void SDlgWke::OnNotify(int code) {
    switch (code) {
    case 0:
    case 1:
        // 0 and 1 become the dialog's end code unchanged.
        EndDialog(code);
        break;
    case -1:
        EndDialog(IDCLOSE);
        break;
    case -2:
        EndDialog(-2);
        break;
    case -3:
        // Ended with 1 and then with -3: the last code is the one that counts.
        EndDialog(-3);
        break;
    default:
        break;
    }
}

bool SDlgWke::OnFireEvent(EventArgs& evt) {
    if (evt.id == EVT_CMD && evt.nameFrom == L"btn_flush") {
        HideErrorPanel();
        CollapseCaption();
        ShowLoadingPanel();
        CenterWindow(GetOwner());
        // Refresh loads the page again.
        if (m_view && !m_url.empty())
            m_view->SetAttribute(L"url", m_url);
        return true;
    }
    return SDlgBase::OnFireEvent(evt);
}

void SDlgWke::ApplyCorner(int corner) {
    if (m_view)
        m_view->SetAttribute(L"corner", std::to_wstring(corner));
    const wchar_t* cls = corner ? L"gts_wke_bkgnd_round" : L"gts_wke_bkgnd_normal";
    ApplyClass(m_view, cls);
    ApplyClass(m_root, cls);
    if (m_root)
        m_root->SetAttribute(L"skin", corner ? L"gs_bg_round_shadow" : L"gs_bg_border_shadow");
}

void SDlgWke::ShowLoadingPanel() {
    // The window becomes a square of the scaled side plus the root's padding, and the view's size
    // is set to 0,0 behind the panel.
    const int side = Scaled(kLoadingPanelDp);
    const QSize pad = Padding(m_root);
    if (m_loading)
        m_loading->SetVisible(true);
    if (m_view)
        m_view->SetAttribute(L"size", L"0,0");
    MoveWindow(QRect(GetWindowRect().topLeft(), QSize(side + pad.width(), side + pad.height())));
    m_loadingShown = true;
}

void SDlgWke::HideLoadingPanel() {
    if (m_loading)
        m_loading->SetVisible(false);
    if (m_view)
        m_view->SetAttribute(L"size", L"-1,-1");
    m_loadingShown = false;
}

void SDlgWke::ShowErrorPanel() {
    const int side = Scaled(kErrorPanelDp);
    if (m_loading)
        m_loading->SetVisible(false);
    // Clearing this makes a DPI change resend the failed state instead of resizing a loading
    // panel.
    m_loadingShown = false;
    if (m_error)
        m_error->SetVisible(true);
    if (m_view)
        m_view->SetVisible(false);
    // Unlike the loading panel's square, the error panel's square leaves out the padding.
    MoveWindow(QRect(GetWindowRect().topLeft(), QSize(side, side)));
    CenterWindow(GetOwner());
    ApplyCorner(kRoundCorner);
}

void SDlgWke::HideErrorPanel() {
    if (m_error)
        m_error->SetVisible(false);
    if (m_view)
        m_view->SetVisible(true);
}

void SDlgWke::CollapseCaption() {
    if (!m_caption)
        return;
    m_caption->SetAttribute(L"pos", L"0,0,0,0");
    m_caption->SetAttribute(L"size", L"0,0");
    m_caption->SetVisible(false);
}

void SDlgWke::FadeIn() {
    QWidget* widget = Widget();
    if (!widget)
        return;
    // The animation is a child of the widget and deletes itself when it stops; it takes the
    // opacity from 0 to 1 over kFadeInMs.
    auto* fade = new QPropertyAnimation(widget, "windowOpacity", widget);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
