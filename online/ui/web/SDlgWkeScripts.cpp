// The script functions pages in the web dialog may call.
#include "online/ui/web/SDlgWke.h"

#include "online/ui/web/SWkeWebkit.h"
#include "online/ui/web/WebViewRegistry.h"
#include "online/web/WebEngine.h"
#include "platform/shell/Shell.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
constexpr int kNotifyClose = -1;
constexpr int kNotifyOpenAddress = 2;

std::wstring TextArg(jsExecState es, int index) {
    const WkeFunctions& wke = Wke();
    const wchar_t* text = wke.jsToStringW(es, wke.jsArg(es, index));
    return text ? text : L"";
}

// The control showing the calling page; null for a view no control shows.
SWkeWebkit* CallingControl(jsExecState es) {
    return FindWebView(Wke().jsGetWebView(es));
}

HWND HostOf(SWkeWebkit* control) {
    return control && control->GetHost() ? control->GetHost()->GetHwnd() : 0;
}
} // namespace

void SDlgWke::BindWebDialogScripts() {
    const WkeFunctions& wke = Wke();
    wke.wkeJsBindFunction("jsCopyTextData", &JsCopyTextData, nullptr, 1);
    wke.wkeJsBindFunction("jsCommonTipDlg", &JsCommonTipDlg, nullptr, 0);
    wke.wkeJsBindFunction("jsAboutDlgNotify", &JsAboutDlgNotify, nullptr, 2);
    wke.wkeJsBindFunction("wc_OpenUrl", &JsOpenUrl, nullptr, 1);
}

jsValue SDlgWke::JsCopyTextData(jsExecState es, void*) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdWString(TextArg(es, 0)));
    return Wke().jsUndefined();
}

jsValue SDlgWke::JsCommonTipDlg(jsExecState es, void*) {
    SWkeWebkit* control = CallingControl(es);
    if (control && dynamic_cast<SDlgWke*>(control->GetHost()))
        PostMessage(HostOf(control), WM_CLOSE, 0, 0);
    return Wke().jsUndefined();
}

// Only http and https addresses of a known page are opened, through the shell
// layer: a page must not start programs or open local files.
jsValue SDlgWke::JsAboutDlgNotify(jsExecState es, void*) {
    const WkeFunctions& wke = Wke();
    SWkeWebkit* control = CallingControl(es);
    if (!control)
        return wke.jsUndefined();
    const int code = wke.jsToInt(es, wke.jsArg(es, 0));
    if (code == kNotifyClose)
        PostMessage(HostOf(control), UM_WEBDLG_NOTIFY, WPARAM(std::intptr_t(kNotifyClose)), 0);
    else if (code == kNotifyOpenAddress)
        OpenWebAddress(TextArg(es, 1));
    return wke.jsUndefined();
}

jsValue SDlgWke::JsOpenUrl(jsExecState es, void*) {
    if (CallingControl(es))
        OpenWebAddress(TextArg(es, 0));
    return Wke().jsUndefined();
}
