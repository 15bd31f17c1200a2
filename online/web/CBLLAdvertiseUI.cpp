/*
 * Connects the advertising manager with pages. Every constructor registers the object as the
 * manager's sink once the component has loaded. RunAdStatus sends m_target a copy-data record
 * holding an adStatus('…') call built from escaped text. The script function adClick, bound by
 * BindJsFunctions, passes a page's three strings to the manager.
 */
#include "online/web/CBLLAdvertiseUI.h"

#include "foundation/AdCopyData.h"
#include "foundation/TextFormat.h"
#include "online/web/WebEngine.h"
#include "platform/sysbox/SystemBox.h"

namespace {
// The script's string literal is in single quotes inside a page.
void AppendEscaped(std::wstring& out, wchar_t c) {
    static const std::pair<wchar_t, const wchar_t*> named[] = {
        {L'\\', L"\\\\"}, {L'\'', L"\\'"}, {L'"', L"\\\""}, {L'\n', L"\\n"}, {L'\r', L"\\r"}};
    for (const auto& n : named)
        if (c == n.first) {
            out += n.second;
            return;
        }
    if (c < 0x20 || c == L'<' || c == 0x2028 || c == 0x2029 || c == 0x7F)
        out += FormatWString(L"\\u%04X", unsigned(c));
    else
        out += c;
}
} // namespace

std::wstring AdStatusScript(const std::wstring& status) {
    std::wstring script = L"adStatus('";
    for (wchar_t c : status)
        AppendEscaped(script, c);
    return script + L"')";
}

CBLLAdvertiseUI::CBLLAdvertiseUI() {
    Register();
}

CBLLAdvertiseUI::CBLLAdvertiseUI(SWkeWebkit* view) : m_view(view) {
    Register();
}

CBLLAdvertiseUI::CBLLAdvertiseUI(const std::wstring& programFolder) : m_loader(programFolder) {
    Register();
}

void ShowAdvertiseLoadFailure(CBLLAdvertiseMgrLoader::ELoad result) {
    // Any result other than kNoModule shows the missing-function message.
    ShowSystemBox(L"提示", result == CBLLAdvertiseMgrLoader::ELoad::kNoModule
                               ? L"error:can't load adv,please reinstall"
                               : L"error:can't get adv function,,please reinstall");
}

void CBLLAdvertiseUI::Register() {
    m_manager = m_loader.GetManager();
    // Without a loaded component there is no manager and no sink.
    if (m_manager)
        m_manager->RegisterSink(this);
}

void CBLLAdvertiseUI::RunAdStatus(const wchar_t* status) {
    // Without a target nothing is sent; a null status sends an empty one.
    if (!m_target)
        return;
    // The script lives until the send has been handled.
    const std::wstring script = AdStatusScript(status ? status : L"");
    AdCopyData record;
    record.command = kAdCommandRunScript;
    record.script = script.c_str();
    SendAdCopyData(m_target, &record);
}

// The page's three texts of a click; an empty first text reaches nothing.
jsValue CBLLAdvertiseUI::OnAdClickScript(jsExecState es, void* param) {
    const WkeFunctions& wke = Wke();
    std::wstring texts[3];
    for (int i = 0; i < 3; ++i)
        if (const wchar_t* text = wke.jsToStringW(es, wke.jsArg(es, i)))
            texts[i] = text;
    IBLLAdvertiseMgr* manager = static_cast<CBLLAdvertiseUI*>(param)->m_manager;
    if (manager && !texts[0].empty())
        manager->OnAdClick(texts[0].c_str(), texts[1].c_str(), texts[2].c_str());
    return wke.jsUndefined();
}

bool CBLLAdvertiseUI::BindJsFunctions() {
    Wke().wkeJsBindFunction("adClick", &OnAdClickScript, this, 1);
    return true;
}
